#pragma once

#include <cstdint>
#include <iostream>
#include <string>

namespace tinyxml2 {
class XMLElement;
}

// Reading result documents: missing elements and elements without text read as empty or 0.
namespace CloudStorage::OSS {

// The whole remaining stream as text; empty for no stream.
std::string ReadAll(std::iostream* stream);

std::string ChildText(const tinyxml2::XMLElement& parent, const char* name);
std::uint64_t ChildUnsigned(const tinyxml2::XMLElement& parent, const char* name);
std::int64_t ChildSigned(const tinyxml2::XMLElement& parent, const char* name);
bool ChildBool(const tinyxml2::XMLElement& parent, const char* name);

// Decimal text to unsigned 64 bits; 0 for text that does not start with a digit.
std::uint64_t ParseUnsigned(const std::string& text);

// The root name begins with `expected` (compared over the expected name's length only).
bool RootNameMatches(const tinyxml2::XMLElement* root, const char* expected);

// "EncodingType" values beginning with "url" (any case) mean percent-encoded names.
bool IsUrlEncoding(const std::string& encodingType);

// The members that name a multipart upload in its result documents; the key is decoded when
// the document says it is percent-encoded.
struct UploadNames {
    std::string encodingType;
    std::string bucket;
    std::string key;
    std::string uploadId;
};
UploadNames ReadUploadNames(const tinyxml2::XMLElement& root);

}  // namespace CloudStorage::OSS
