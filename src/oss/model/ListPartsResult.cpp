#include "oss/model/ListPartsResult.h"

#include <tinyxml2.h>

#include "oss/model/XmlText.h"
#include "oss/utils/Utils.h"

namespace CloudStorage::OSS {

ListPartsResult ListPartsResult::Parse(const std::string& document) {
    ListPartsResult result;
    tinyxml2::XMLDocument xml;
    if (xml.Parse(document.data(), document.size()) != tinyxml2::XML_SUCCESS)
        return result;
    const tinyxml2::XMLElement* root = xml.RootElement();
    if (!RootNameMatches(root, "ListPartsResult"))
        return result;
    result.encodingType = ChildText(*root, "EncodingType");
    result.bucket = ChildText(*root, "Bucket");
    result.key = ChildText(*root, "Key");
    if (IsUrlEncoding(result.encodingType))
        result.key = StorageUrlDecode(result.key);
    result.uploadId = ChildText(*root, "UploadId");
    result.partNumberMarker = static_cast<std::uint32_t>(ChildUnsigned(*root, "PartNumberMarker"));
    result.nextPartNumberMarker =
        static_cast<std::uint32_t>(ChildUnsigned(*root, "NextPartNumberMarker"));
    result.maxParts = static_cast<std::uint32_t>(ChildUnsigned(*root, "MaxParts"));
    result.isTruncated = ChildBool(*root, "IsTruncated");
    for (const tinyxml2::XMLElement* part = root->FirstChildElement("Part"); part;
         part = part->NextSiblingElement("Part")) {
        PartRecord record;
        record.partNumber = static_cast<std::int32_t>(ChildSigned(*part, "PartNumber"));
        record.lastModified = ChildText(*part, "LastModified");
        record.eTag = TrimQuotes(ChildText(*part, "ETag"));
        record.size = ChildSigned(*part, "Size");
        record.crc64 = ChildUnsigned(*part, "HashCrc64ecma");
        result.parts.push_back(std::move(record));
    }
    result.parseDone = true;
    return result;
}

}  // namespace CloudStorage::OSS
