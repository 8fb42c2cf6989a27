#pragma once

#include <sys/types.h>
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

private:
    pid_t pid_ = -1;
    std::filesystem::path dataDirectory_;
    std::string platformUrl_;
    std::string storageEndpoint_;
    std::string caFile_;
};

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
