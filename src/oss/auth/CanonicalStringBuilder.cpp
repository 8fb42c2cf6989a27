/*
 * Builds the text that a request signature covers from the method, date, headers and query
 * parameters.
 */
#include "oss/auth/CanonicalStringBuilder.h"

#include "oss/auth/SignedSubresources.h"
#include "oss/utils/Utils.h"

namespace CloudStorage::OSS {
namespace {

// A missing Content-MD5 or Content-Type still leaves its empty line, so the number of leading
// lines stays fixed.
std::string HeaderOrEmpty(const HeaderMap& headers, const char* name) {
    const auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
}

}  // namespace

std::string CanonicalStringBuilder::Build(const std::string& method, const std::string& resource,
                                          const std::string& date, const HeaderMap& headers,
                                          const ParameterMap& parameters) {
    std::string text = method + "\n";
    text += HeaderOrEmpty(headers, "Content-MD5") + "\n";
    text += HeaderOrEmpty(headers, "Content-Type") + "\n";
    text += date + "\n";
    for (const auto& [name, value] : headers) {
        const std::string canonicalName = Trim(ToLower(name));
        if (canonicalName.size() >= 6 && canonicalName.starts_with("x-oss-")) {
            text += canonicalName + ":" + Trim(value) + "\n";
        }
    }
    text += resource;
    // The first signed parameter opens the query with '?', later ones use '&', and unsigned ones
    // are skipped. With "uploadId"="7", "uploads"="" and "foo"="x" in that order, "/b/k" becomes
    // "/b/k?uploadId=7&uploads".
    char separator = '?';
    for (const auto& [name, value] : parameters) {
        if (!IsSignedSubresource(name))
            continue;
        text += separator;
        text += name;
        if (!value.empty())
            text += "=" + value;
        separator = '&';
    }
    return text;
}

}  // namespace CloudStorage::OSS
