#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <curl/curl.h>

#include "oss/http/HttpRequest.h"
#include "oss/http/HttpResponse.h"
#include "oss/http/TransferCallbacks.h"

namespace CloudStorage::OSS {

class CurlHttpClient;

// The state of one transfer, handed to every curl callback as its user data. Lives on the
// stack of `makeRequest` and is touched only by the thread performing the transfer.
struct TransferContext {
    const CurlHttpClient* client = nullptr;
    CURL* handle = nullptr;
    HttpRequest* request = nullptr;
    HttpResponse* response = nullptr;
    std::int64_t transferred = 0;
    std::int64_t expectedTotal = -1;
    bool firstData = true;
    // Write position of the response body when its first byte arrived; -1 before.
    std::int64_t responseBodyStart = -1;
    ProgressHandler progress;
    void* progressUserData = nullptr;
    bool checkCrc64 = false;
    std::uint64_t sentCrc64 = 0;
    std::uint64_t receivedCrc64 = 0;
    std::int32_t sendSpeedKiB = 0;
    std::int32_t receiveSpeedKiB = 0;
    // Read position of the request body when the transfer began; -1 without a body.
    std::int64_t requestBodyStart = -1;
    // The body stream ran dry before the announced length.
    bool requestBodyShort = false;
    // What a caller's callback threw; the transfer was stopped for it.
    std::optional<std::string> callbackFailure;
};

}  // namespace CloudStorage::OSS
