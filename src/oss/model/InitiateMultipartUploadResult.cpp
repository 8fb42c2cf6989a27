#include "oss/model/InitiateMultipartUploadResult.h"

#include <tinyxml2.h>

#include "oss/model/XmlText.h"
#include "oss/utils/Utils.h"

namespace CloudStorage::OSS {

InitiateMultipartUploadResult InitiateMultipartUploadResult::Parse(const std::string& document) {
    InitiateMultipartUploadResult result;
    tinyxml2::XMLDocument xml;
    if (xml.Parse(document.data(), document.size()) != tinyxml2::XML_SUCCESS)
        return result;
    const tinyxml2::XMLElement* root = xml.RootElement();
    if (!RootNameMatches(root, "InitiateMultipartUploadResult"))
        return result;
    result.encodingType = ChildText(*root, "EncodingType");
    result.bucket = ChildText(*root, "Bucket");
    result.key = ChildText(*root, "Key");
    if (IsUrlEncoding(result.encodingType))
        result.key = StorageUrlDecode(result.key);
    result.uploadId = ChildText(*root, "UploadId");
    result.parseDone = true;
    return result;
}

}  // namespace CloudStorage::OSS
