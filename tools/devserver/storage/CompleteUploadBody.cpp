/*
 * Reads the list of parts out of a CompleteMultipartUpload XML body with tinyxml2.
 */
#include "storage/CompleteUploadBody.h"

#include <tinyxml2.h>

namespace orlo::devserver {

std::optional<std::vector<ObjectStore::PartChoice>> ParseCompleteUploadBody(
    std::string_view document) {
    tinyxml2::XMLDocument xml;
    if (xml.Parse(document.data(), document.size()) != tinyxml2::XML_SUCCESS)
        return std::nullopt;
    const tinyxml2::XMLElement* root = xml.RootElement();
    if (!root || std::string_view(root->Name()) != "CompleteMultipartUpload")
        return std::nullopt;
    std::vector<ObjectStore::PartChoice> choices;
    for (const auto* part = root->FirstChildElement("Part"); part;
         part = part->NextSiblingElement("Part")) {
        const auto* number = part->FirstChildElement("PartNumber");
        const auto* eTag = part->FirstChildElement("ETag");
        int value = 0;
        // A Part missing its number or its ETag, or with a non-integer number, makes the whole
        // body invalid; it is not just skipped.
        if (!number || number->QueryIntText(&value) != tinyxml2::XML_SUCCESS || !eTag)
            return std::nullopt;
        // An empty ETag element gives an empty tag. Every leading and trailing quote is stripped,
        // so "\"abc\"" gives abc.
        std::string tag = eTag->GetText() ? eTag->GetText() : "";
        while (!tag.empty() && tag.front() == '"')
            tag.erase(tag.begin());
        while (!tag.empty() && tag.back() == '"')
            tag.pop_back();
        // Parts are kept in document order, duplicates included.
        choices.push_back({value, std::move(tag)});
    }
    return choices;
}

}  // namespace orlo::devserver
