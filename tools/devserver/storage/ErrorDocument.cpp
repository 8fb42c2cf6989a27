/*
 * Writes the XML error documents of the storage service, escaping the code and message text.
 */
#include "storage/ErrorDocument.h"

namespace orlo::devserver {

// Escapes &, <, > and double quotes. Every other byte, apostrophes included, is copied unchanged.
std::string XmlEscape(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

void AnswerError(httplib::Response& response, int status, const std::string& code,
                 const std::string& message, const std::string& requestId,
                 const std::string& extraElements) {
    response.status = status;
    // Only code and message are escaped. requestId and extraElements go in as given, so they must
    // already be valid XML text. HostId is always orlo-devserver.
    response.set_content(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error>\n  <Code>" + XmlEscape(code) +
            "</Code>\n  <Message>" + XmlEscape(message) + "</Message>\n  <RequestId>" + requestId +
            "</RequestId>\n  <HostId>orlo-devserver</HostId>\n" + extraElements + "</Error>\n",
        "application/xml");
}

}  // namespace orlo::devserver
