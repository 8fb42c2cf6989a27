#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <json/json.h>

#include "DevServerProcess.h"
#include "oss/client/ClientSettings.h"
#include "oss/client/StorageClient.h"

namespace orlo::testing {

// A storage stand-in of the tests' own (faults are injected into it), with a long-term key, and
// helpers to make files, inject faults and look at what the service holds and received.
class StorageTestBed {
public:
    static constexpr const char* kBucket = "bucket-qv-game";
    static constexpr const char* kKeyId = "UPLOADTESTKEY";
    static constexpr const char* kKeySecret = "upload-test-secret";

    // `extraArguments` go to orlo-devserver as well ("--list-parts-page-size", "5").
    explicit StorageTestBed(std::vector<std::string> extraArguments = {});

    DevServerProcess& Server() { return *server_; }

    // Retries wait 10 ms instead of 300 so fault tests stay quick.
    static CloudStorage::OSS::ClientSettings FastRetrySettings();
    CloudStorage::OSS::StorageClient MakeClient(
        const CloudStorage::OSS::ClientSettings& settings = FastRetrySettings()) const;

    void InjectFaults(const std::string& json) const;
    void ClearFaults() const;
    void ForgetRequests() const;
    // The requests received since the last `ForgetRequests`, oldest first.
    Json::Value Requests() const;
    // How many of them used `method` on a target containing `fragment`.
    int CountRequests(const std::string& method, const std::string& fragment) const;

    // MD5 (upper-case hex) of the stored object read back with GetObject; empty when absent.
    std::string StoredObjectMd5(const std::string& key) const;

private:
    std::unique_ptr<DevServerProcess> server_;
};

// Writes `size` pseudo-random bytes (the same for the same seed) to `path`.
void WriteTestFile(const std::filesystem::path& path, std::uint64_t size, std::uint32_t seed = 1);
// MD5 of a file, upper-case hex.
std::string FileMd5(const std::filesystem::path& path);

}  // namespace orlo::testing
