#pragma once

#include <cstdint>
#include <string>

#include "oss/http/HeaderMap.h"

namespace CloudStorage::OSS {

class HttpResponse;

// The failure of one attempt: an HTTP status, 200000 + a curl code or a client status
// (oss/error/ClientStatus.h), with "ServerError:N" or "ClientError:N" and the text behind it.
struct TransportError {
    std::int32_t status = 0;
    std::string code;
    std::string message;
    HeaderMap headers;
};

// Server errors carry the server's error document as message; everything else the status text.
TransportError TransportErrorFromResponse(const HttpResponse& response);

// 403 with "RequestTimeTooSkewed" in the server's document.
bool IsClockSkewError(const TransportError& error);

}  // namespace CloudStorage::OSS
