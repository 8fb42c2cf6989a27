/*
 * Small readers over tinyxml2 elements and streams, used to turn result documents into typed
 * results; the number readers stop at the first non-digit and fall back to 0.
 */
#include "oss/model/XmlText.h"

#include <charconv>
#include <cstring>
#include <iterator>

#include <tinyxml2.h>

#include "oss/utils/Utils.h"

namespace CloudStorage::OSS {

std::string ReadAll(std::iostream* stream) {
    if (!stream)
        return {};
    // Consumes the stream from its current position up to its end.
    return std::string(std::istreambuf_iterator<char>(*stream), std::istreambuf_iterator<char>());
}

std::string ChildText(const tinyxml2::XMLElement& parent, const char* name) {
    const tinyxml2::XMLElement* child = parent.FirstChildElement(name);
    const char* text = child ? child->GetText() : nullptr;
    return text ? std::string(text) : std::string();
}

std::uint64_t ParseUnsigned(const std::string& text) {
    std::uint64_t value = 0;
    // from_chars leaves value untouched when there are no digits or on overflow, so "abc" and a
    // 21-digit number both read as 0, while "12x" reads as 12.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::uint64_t ChildUnsigned(const tinyxml2::XMLElement& parent, const char* name) {
    return ParseUnsigned(ChildText(parent, name));
}

std::int64_t ChildSigned(const tinyxml2::XMLElement& parent, const char* name) {
    const std::string text = ChildText(parent, name);
    std::int64_t value = 0;
    // Unlike the unsigned reader, a leading "-" is accepted here.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

bool ChildBool(const tinyxml2::XMLElement& parent, const char* name) {
    const tinyxml2::XMLElement* child = parent.FirstChildElement(name);
    bool value = false;
    if (child)
        child->QueryBoolText(&value);
    return value;
}

bool RootNameMatches(const tinyxml2::XMLElement* root, const char* expected) {
    // A null root never matches.
    return root && std::strncmp(root->Name(), expected, std::strlen(expected)) == 0;
}

bool IsUrlEncoding(const std::string& encodingType) {
    return ToLower(encodingType).starts_with("url");
}

UploadNames ReadUploadNames(const tinyxml2::XMLElement& root) {
    UploadNames names{.encodingType = ChildText(root, "EncodingType"),
                      .bucket = ChildText(root, "Bucket"),
                      .key = ChildText(root, "Key"),
                      .uploadId = ChildText(root, "UploadId")};
    // Only the key is decoded; the bucket and upload id are kept as written.
    if (IsUrlEncoding(names.encodingType))
        names.key = StorageUrlDecode(names.key);
    return names;
}

}  // namespace CloudStorage::OSS
