#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include <rapidjson/document.h>

#include "service/TransferFailure.h"

namespace orlo::service {

// Limits of one transfer to the platform service. The defaults are the service's contract;
// tests shorten them to exercise the retry path quickly.
struct TransferLimits {
    std::chrono::milliseconds connectTimeout{2000};
    std::chrono::milliseconds transferTimeout{10000};
    int attempts = 3;
    // Whether an attempt that failed after its request may have reached the service is sent
    // again. Off for operations that must not take effect twice: their callers look the outcome
    // up instead (TransferFailure::Kind::AnswerLost).
    bool resendDelivered = true;
    // Answers are small JSON texts; a larger body is not an answer and is not read further.
    std::size_t maxAnswerBytes = std::size_t{16} << 20;
};

// What the last `Post` of a request object did, for the diagnostics log.
struct TransferReport {
    int attempts = 0;
    std::chrono::steady_clock::duration duration{};
    long httpStatus = 0;  // of the last attempt; 0 when no answer came
    std::string error;    // libcurl's text for the last attempt's failure; empty on success
};

// One transfer to the platform service. Each request routine makes its own object, so
// concurrent requests never wait for each other; the mutex only keeps a single object from
// running two transfers at once.
class ClientRequest {
public:
    // The result of every request routine and of every answer handler.
    enum class ResponseResult : std::int32_t { Succeeded = 1, Rejected = 0, NoAnswer = -1 };

    using SuccessHandler = std::function<ResponseResult(const rapidjson::Value& result)>;
    using FailureHandler =
        std::function<ResponseResult(std::int32_t resultCode, const rapidjson::Value& result)>;
    using ErrorHandler = std::function<ResponseResult()>;

    explicit ClientRequest(TransferLimits limits = {});
    ClientRequest(const ClientRequest&) = delete;
    ClientRequest& operator=(const ClientRequest&) = delete;

    // POSTs `body` (form encoded, sent up to its first NUL) to `url` and returns the answer body
    // up to its first NUL. Retries while libcurl reports an error, except after a certificate
    // failure, after an answer larger than the limit and, unless the limits allow it, after an
    // attempt that may have been delivered; never throws. A failed transfer, or an answer larger
    // than the limit, yields an empty body, and LastTransferFailure() on this thread says why.
    // https is verified against the system's store and core::CaFile().
    std::string Post(const std::string& url, const std::string& body);

    // Valid after `Post` returned, on the thread that called it.
    const TransferReport& LastTransfer() const { return lastTransfer_; }

private:
    TransferLimits limits_;
    TransferReport lastTransfer_;
    std::mutex transferMutex_;
};

using ResponseResult = ClientRequest::ResponseResult;

// The three handlers that an answer is dispatched to; all three are required.
struct AnswerHandlers {
    ClientRequest::SuccessHandler onSuccess;
    ClientRequest::FailureHandler onFailure;
    ClientRequest::ErrorHandler onError;
};

}  // namespace orlo::service
