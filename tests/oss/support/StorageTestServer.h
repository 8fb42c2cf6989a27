#pragma once

#include <memory>
#include <string>
#include <vector>

#include "DevServerProcess.h"
#include "oss/client/ClientSettings.h"
#include "oss/client/StorageClient.h"

namespace orlo::testing {

inline constexpr const char* kTestKeyId = "test-key-id";
inline constexpr const char* kTestKeySecret = "test-key-secret";
inline constexpr const char* kTestBucket = "bucket-qv-game";

// Settings for tests: quick retries (10, 20, 40 ms) and a short stall limit.
CloudStorage::OSS::ClientSettings FastSettings();

// An orlo-devserver of its own (so faults never leak between tests) that accepts the test key,
// with its admin routes for faults and the request journal.
class StorageTestServer {
public:
    struct ReceivedRequest {
        std::string method;
        std::string target;
        std::string date;
        std::string authorization;
        std::string securityToken;
        int status = 0;
    };

    StorageTestServer();

    const std::string& Endpoint() const { return process_.StorageEndpoint(); }
    DevServerProcess& Process() { return process_; }

    CloudStorage::OSS::StorageClient MakeClient(
        const CloudStorage::OSS::ClientSettings& settings = FastSettings()) const;

    // POSTs `json` to /_admin/faults; fails the test when the server refuses it.
    void InjectFaults(const std::string& json) const;
    void ClearFaults() const;
    std::vector<ReceivedRequest> Requests() const;
    void ClearRequests() const;

private:
    DevServerProcess process_;
};

// A seekable in-memory stream holding `text`.
std::shared_ptr<std::iostream> StreamOf(const std::string& text);
// `size` bytes of a repeating, position-dependent pattern.
std::string PatternBytes(std::size_t size);

}  // namespace orlo::testing
