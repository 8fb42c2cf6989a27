/*
 * Builds the TransportError of one attempt from its HTTP response, choosing ServerError or
 * ClientError by status. It also recognizes the server's clock-skew refusal.
 */
#include "oss/error/TransportError.h"

#include "oss/http/HttpResponse.h"
#include "oss/model/XmlText.h"

namespace CloudStorage::OSS {
namespace {

bool IsServerStatus(std::int32_t status) {
    return status == 203 || (status >= 300 && status <= 599);
}

}  // namespace

TransportError TransportErrorFromResponse(const HttpResponse& response) {
    TransportError error;
    error.status = response.StatusCode();
    error.headers = response.Headers();
    if (IsServerStatus(error.status)) {
        error.code = "ServerError:" + std::to_string(error.status);
        if (const auto& body = response.Body()) {
            // clear drops the eof and fail flags that an earlier read left on the stream, so
            // seekg(0) can rewind and the whole body is read again.
            body->clear();
            body->seekg(0);
            error.message = ReadAll(body.get());
        }
    } else {
        error.code = "ClientError:" + std::to_string(error.status);
        error.message = response.StatusMessage();
    }
    return error;
}

bool IsClockSkewError(const TransportError& error) {
    return error.status == 403 && error.message.find("RequestTimeTooSkewed") != std::string::npos;
}

}  // namespace CloudStorage::OSS
