#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "oss/http/HttpMessage.h"
#include "oss/http/HttpRequest.h"

namespace CloudStorage::OSS {

// The answer to one `HttpRequest`. Transport failures are folded into the status
// (200000 + curl code) and the status message.
class HttpResponse : public HttpMessage {
public:
    explicit HttpResponse(std::shared_ptr<HttpRequest> request) : request_(std::move(request)) {}

    const HttpRequest& Request() const { return *request_; }
    const std::shared_ptr<HttpRequest>& RequestPtr() const { return request_; }

    std::int32_t StatusCode() const { return statusCode_; }
    void SetStatusCode(std::int32_t code) { statusCode_ = code; }
    const std::string& StatusMessage() const { return statusMessage_; }
    void SetStatusMessage(std::string message) { statusMessage_ = std::move(message); }

private:
    std::shared_ptr<HttpRequest> request_;
    std::int32_t statusCode_ = -1;
    std::string statusMessage_;
};

}  // namespace CloudStorage::OSS
