/*
 * Turns the service's answer to a completion request into a result. A JSON content type marks a
 * callback answer, which is kept as the raw stream. Otherwise the body is read as text and, if not
 * empty, parsed as a CompleteMultipartUploadResult XML document. The headers then supply the
 * CRC-64, a fallback ETag and the request id.
 */
#include "oss/model/CompleteMultipartUploadResult.h"

#include <tinyxml2.h>

#include "oss/model/XmlText.h"
#include "oss/utils/Utils.h"

namespace CloudStorage::OSS {
namespace {

std::string HeaderOrEmpty(const HeaderMap& headers, const char* name) {
    const auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
}

// Leaves parseDone false when the text is not XML or the root has another name. Callers can then
// tell a malformed answer from an empty one.
void ReadDocument(const std::string& document, CompleteMultipartUploadResult& result) {
    tinyxml2::XMLDocument xml;
    if (xml.Parse(document.data(), document.size()) != tinyxml2::XML_SUCCESS)
        return;
    const tinyxml2::XMLElement* root = xml.RootElement();
    if (!RootNameMatches(root, "CompleteMultipartUploadResult"))
        return;
    result.encodingType = ChildText(*root, "EncodingType");
    result.bucket = ChildText(*root, "Bucket");
    result.location = ChildText(*root, "Location");
    result.key = ChildText(*root, "Key");
    // Key and location are URL-decoded only when the document names URL encoding. Bucket and ETag
    // are kept exactly as read.
    if (IsUrlEncoding(result.encodingType)) {
        result.key = StorageUrlDecode(result.key);
        result.location = StorageUrlDecode(result.location);
    }
    result.eTag = ChildText(*root, "ETag");
    result.parseDone = true;
}

}  // namespace

CompleteMultipartUploadResult CompleteMultipartUploadResult::FromResponse(
    const HeaderMap& headers, std::shared_ptr<std::iostream> body) {
    CompleteMultipartUploadResult result;
    // The lowercased value must equal "application/json" exactly. A value with a parameter after
    // the type takes the XML path.
    if (ToLower(HeaderOrEmpty(headers, "Content-Type")) == "application/json") {
        result.content = std::move(body);
        result.parseDone = true;
    } else {
        const std::string document = ReadAll(body.get());
        // An empty body counts as parsed, with every document field left empty.
        if (document.empty()) {
            result.parseDone = true;
        } else {
            ReadDocument(document, result);
        }
    }
    if (headers.contains("x-oss-hash-crc64ecma")) {
        result.crc64 = ParseUnsigned(HeaderOrEmpty(headers, "x-oss-hash-crc64ecma"));
    }
    // The header ETag, with its quotes removed, is used only when the document gave none, as with
    // a JSON or empty body.
    if (result.eTag.empty() && headers.contains("ETag")) {
        result.eTag = TrimQuotes(HeaderOrEmpty(headers, "ETag"));
    }
    result.requestId = HeaderOrEmpty(headers, "x-oss-request-id");
    return result;
}

}  // namespace CloudStorage::OSS
