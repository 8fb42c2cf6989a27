/*
 * Parses one page of a part listing from XML. It reads the upload names through the shared helper,
 * then the paging fields, then one PartRecord for each Part element in document order. A document
 * that fails to parse or has another root returns an empty result with parseDone false.
 */
#include "oss/model/ListPartsResult.h"

#include <utility>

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
    UploadNames names = ReadUploadNames(*root);
    result.encodingType = std::move(names.encodingType);
    result.bucket = std::move(names.bucket);
    result.key = std::move(names.key);
    result.uploadId = std::move(names.uploadId);
    result.partNumberMarker = static_cast<std::uint32_t>(ChildUnsigned(*root, "PartNumberMarker"));
    result.nextPartNumberMarker =
        static_cast<std::uint32_t>(ChildUnsigned(*root, "NextPartNumberMarker"));
    result.maxParts = static_cast<std::uint32_t>(ChildUnsigned(*root, "MaxParts"));
    result.isTruncated = ChildBool(*root, "IsTruncated");
    // Only direct Part children of the root are read. A page with none gives an empty parts
    // vector, and parseDone is still true.
    for (const tinyxml2::XMLElement* part = root->FirstChildElement("Part"); part;
         part = part->NextSiblingElement("Part")) {
        PartRecord record;
        record.partNumber = static_cast<std::int32_t>(ChildSigned(*part, "PartNumber"));
        record.lastModified = ChildText(*part, "LastModified");
        // Quotes around the ETag are removed before it is stored. HashCrc64ecma becomes the part's
        // CRC-64.
        record.eTag = TrimQuotes(ChildText(*part, "ETag"));
        record.size = ChildSigned(*part, "Size");
        record.crc64 = ChildUnsigned(*part, "HashCrc64ecma");
        result.parts.push_back(std::move(record));
    }
    result.parseDone = true;
    return result;
}

}  // namespace CloudStorage::OSS
