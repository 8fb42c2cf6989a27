/*
 * Turns a failed attempt into the StorageError that callers see. A server failure with a body is
 * parsed as the service's XML Error document; other failures keep the transport's code and
 * message. A request id missing from the parsed document is taken from the "x-oss-request-id"
 * header. The file also builds the fixed error for a disabled client.
 */
#include "oss/error/StorageError.h"

#include <cstring>

#include <tinyxml2.h>

#include "oss/error/ClientStatus.h"
#include "oss/error/TransportError.h"
#include "oss/model/XmlText.h"

namespace CloudStorage::OSS {
namespace {

// Status 203 counts as a server status next to 300–599, so its body is parsed as an Error document
// too.
bool IsServerStatus(std::int32_t status) {
    return status == 203 || (status >= 300 && status <= 599);
}

StorageError FromErrorDocument(const std::string& document) {
    StorageError error;
    tinyxml2::XMLDocument xml;
    const tinyxml2::XMLError parsed = xml.Parse(document.data(), document.size());
    if (parsed != tinyxml2::XML_SUCCESS) {
        // A body that is not well-formed XML gives "ParseXMLError:N", with tinyxml2's numeric
        // error and that error's name as the message.
        error.code = "ParseXMLError:" + std::to_string(static_cast<int>(parsed));
        error.message = tinyxml2::XMLDocument::ErrorIDToName(parsed);
        return error;
    }
    const tinyxml2::XMLElement* root = xml.RootElement();
    // strncmp over five characters only requires the root name to begin with "Error". A document
    // with no root also lands here, and the whole body is kept in the message.
    if (!root || std::strncmp(root->Name(), "Error", 5) != 0) {
        error.code = "ParseXMLError";
        error.message =
            "Xml format invalid, root node name is not Error. the content is:\n" + document;
        return error;
    }
    error.code = ChildText(*root, "Code");
    error.message = ChildText(*root, "Message");
    error.requestId = ChildText(*root, "RequestId");
    error.hostId = ChildText(*root, "HostId");
    return error;
}

}  // namespace

StorageError RequestDisabledError() {
    return {.code = "ClientError:" + std::to_string(kRequestDisabledStatus),
            .message = "Disable all requests by upper."};
}

StorageError StorageErrorFromTransport(const TransportError& transport) {
    StorageError error;
    if (IsServerStatus(transport.status) && !transport.message.empty()) {
        error = FromErrorDocument(transport.message);
    } else {
        error.code = transport.code;
        error.message = transport.message;
    }
    // This covers a parsed document without RequestId and any non-server failure, both of which
    // can still name the request in the response headers.
    if (error.requestId.empty()) {
        if (const auto found = transport.headers.find("x-oss-request-id");
            found != transport.headers.end()) {
            error.requestId = found->second;
        }
    }
    return error;
}

}  // namespace CloudStorage::OSS
