/*
 * Detects requests that carry both a Content-Length and a chunked Transfer-Encoding. It also ends
 * a connection after an answer marked "Connection: close" by shutting down the socket that
 * SocketOf finds for the request.
 */
#include "common/MessageFraming.h"

#include <algorithm>
#include <cctype>
#include <string>

#include <sys/socket.h>

#include "common/RequestSocket.h"

namespace orlo::devserver {

bool HasConflictingFraming(const httplib::Request& request) {
    if (!request.has_header("Content-Length"))
        return false;
    const auto [first, last] = request.headers.equal_range("Transfer-Encoding");
    return std::any_of(first, last, [](const auto& header) {
        std::string value = header.second;
        // The value is lower-cased and searched, so "Chunked" or a list such as "gzip, chunked"
        // also counts, in any Transfer-Encoding header.
        std::transform(value.begin(), value.end(), value.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return value.find("chunked") != std::string::npos;
    });
}

void CloseAfterAnswer(httplib::Response& response) {
    response.set_header("Connection", "close");
}

void EndMarkedConnection(const httplib::Request& request, const httplib::Response& response) {
    if (response.get_header_value("Connection") != "close")
        return;
    // When no socket is found (-1), the connection is left as it is.
    if (const int fd = SocketOf(request); fd >= 0)
        shutdown(fd, SHUT_RDWR);
}

}  // namespace orlo::devserver
