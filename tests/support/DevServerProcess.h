#pragma once

#include <sys/types.h>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace orlo::testing {

// An orlo-devserver child process on ephemeral loopback ports with its own data directory.
// The binary comes from $ORLO_DEVSERVER (set by CTest). Stopped (SIGTERM, then SIGKILL) and its
// data removed on destruction. With "--tls" among the arguments it serves https, and CaFile()
// names the certificate authority to trust.
class DevServerProcess {
public:
    explicit DevServerProcess(std::vector<std::string> extraArguments = {});
    ~DevServerProcess();
    DevServerProcess(const DevServerProcess&) = delete;
    DevServerProcess& operator=(const DevServerProcess&) = delete;

    // "http://127.0.0.1:P" ("https://..." with --tls)
    const std::string& PlatformUrl() const { return platformUrl_; }
    // "127.0.0.1:P" ("https://127.0.0.1:P" with --tls)
    const std::string& StorageEndpoint() const { return storageEndpoint_; }
    // The CA file to trust with --tls, else empty.
    const std::string& CaFile() const { return caFile_; }
    const std::filesystem::path& DataDirectory() const { return dataDirectory_; }

    // Points the program's service addresses (environment overrides) at this server, and
    // ORLO_CA_FILE at its CA file (removing it for a plain server).
    void ExportServiceAddresses() const;

    // Switches the platform service's injected faults (slow or refused answers; the JSON of its
    // "/_admin/faults" endpoint); throws when the server refuses them. Clear ends them all.
    void SetPlatformFaults(const std::string& json) const;
    void ClearPlatformFaults() const;
    // The same for the storage service (resets, stalls, refusals; its "/_admin/faults").
    void SetStorageFaults(const std::string& json) const;
    void ClearStorageFaults() const;

    // Stores `bytes` as the object `key` of the platform's bucket, signed with a long-term key
    // the server is started with for this; throws when the store refuses.
    void StoreObject(const std::string& key, const std::string& bytes) const;
    // Stores `bytes` as the file of a package of game `gameId`, under the key an upload gives
    // it, and returns its MD5 as 32 uppercase hex digits: the digest to register it with.
    std::string StorePackageFile(std::int32_t gameId, const std::string& bytes) const;

private:
    pid_t pid_ = -1;
    std::filesystem::path dataDirectory_;
    std::string platformUrl_;
    std::string storageEndpoint_;
    std::string caFile_;
};

// Sends `request` byte for byte over a new connection to `hostAndPort` ("127.0.0.1:P") and
// returns what comes back until the server closes the connection (at most 5 s).
std::string ExchangeRaw(const std::string& hostAndPort, const std::string& request);

// One server shared by all tests of a binary, started on first use.
DevServerProcess& SharedDevServer();

// A fresh empty directory under the system temp folder, removed by the destructor.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace orlo::testing
