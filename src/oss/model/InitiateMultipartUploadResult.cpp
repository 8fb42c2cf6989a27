/*
 * Parses the XML answer to an upload start. It takes the bucket, key, upload id and encoding type
 * through the shared ReadUploadNames helper.
 */
#include "oss/model/InitiateMultipartUploadResult.h"

#include <utility>

#include <tinyxml2.h>

#include "oss/model/XmlText.h"

namespace CloudStorage::OSS {

InitiateMultipartUploadResult InitiateMultipartUploadResult::Parse(const std::string& document) {
    InitiateMultipartUploadResult result;
    tinyxml2::XMLDocument xml;
    // On malformed text or a different root name, the result comes back with empty fields and
    // parseDone false.
    if (xml.Parse(document.data(), document.size()) != tinyxml2::XML_SUCCESS)
        return result;
    const tinyxml2::XMLElement* root = xml.RootElement();
    if (!RootNameMatches(root, "InitiateMultipartUploadResult"))
        return result;
    UploadNames names = ReadUploadNames(*root);
    result.encodingType = std::move(names.encodingType);
    result.bucket = std::move(names.bucket);
    result.key = std::move(names.key);
    result.uploadId = std::move(names.uploadId);
    result.parseDone = true;
    return result;
}

}  // namespace CloudStorage::OSS
