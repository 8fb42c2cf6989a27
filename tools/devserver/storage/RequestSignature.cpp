/*
 * Rebuilds the version-1 string to sign from a request as received, signs it with HMAC-SHA1 and
 * compares signatures. CanonicalStringOf joins the method, three fixed headers, the sorted
 * "x-oss-" headers, the canonical resource and the listed subresources. SignText turns that text
 * and a secret into a Base64 signature, and SignaturesEqual compares it with the signature the
 * client sent.
 */
#include "storage/RequestSignature.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "storage/BodyDigest.h"

namespace orlo::devserver {
namespace {

// Only query parameters named here become part of the signed resource, and any other parameter is
// left out of the string to sign. The set is a function-local static, built once on the first
// call.
const std::set<std::string>& SignedSubresources() {
    static const std::set<std::string> names = {"acl",
                                                "location",
                                                "bucketInfo",
                                                "stat",
                                                "referer",
                                                "cors",
                                                "website",
                                                "restore",
                                                "logging",
                                                "symlink",
                                                "qos",
                                                "uploadId",
                                                "uploads",
                                                "partNumber",
                                                "append",
                                                "position",
                                                "lifecycle",
                                                "delete",
                                                "live",
                                                "status",
                                                "comp",
                                                "vod",
                                                "startTime",
                                                "endTime",
                                                "x-oss-process",
                                                "security-token",
                                                "objectMeta",
                                                "callback",
                                                "callback-var",
                                                "tagging",
                                                "response-content-type",
                                                "response-content-language",
                                                "response-expires",
                                                "response-cache-control",
                                                "response-content-disposition",
                                                "response-content-encoding"};
    return names;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Trims spaces, tabs, CR and LF at both ends, so "  a b\t" gives "a b"; a string made only of
// those characters gives an empty string.
std::string Stripped(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

std::string CanonicalStringOf(const httplib::Request& request, const StorageAddress& address) {
    // Each of the four leading lines ends in a newline even when its header is absent, so an
    // unsent header still leaves an empty line.
    std::string text = request.method + "\n";
    text += request.get_header_value("Content-MD5") + "\n";
    text += request.get_header_value("Content-Type") + "\n";
    text += request.get_header_value("Date") + "\n";

    // std::map orders the headers by lowercased name; when a name occurs twice, the later value in
    // request.headers replaces the earlier one.
    std::map<std::string, std::string> ossHeaders;
    for (const auto& [name, value] : request.headers) {
        // The name is trimmed and lowercased before the prefix test, so "X-OSS-Meta-A" counts; the
        // value is trimmed but keeps its case.
        const std::string lowered = Lower(Stripped(name));
        if (lowered.rfind("x-oss-", 0) == 0)
            ossHeaders[lowered] = Stripped(value);
    }
    for (const auto& [name, value] : ossHeaders)
        text += name + ":" + value + "\n";

    text += CanonicalResourceOf(address);
    std::map<std::string, std::string> subresources;
    for (const auto& [name, value] : request.params) {
        if (SignedSubresources().contains(name))
            subresources[name] = value;
    }
    // Example: parameters partNumber=2, uploadId=7 and foo=1 append "?partNumber=2&uploadId=7".
    // foo is skipped, and a parameter with an empty value such as "uploads" adds only its name.
    bool first = true;
    for (const auto& [name, value] : subresources) {
        text += first ? "?" : "&";
        text += name;
        if (!value.empty())
            text += "=" + value;
        first = false;
    }
    return text;
}

std::string SignText(const std::string& text, const std::string& secret) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // HMAC-SHA1 fills 20 bytes of digest and sets length to that count; only those bytes are
    // Base64-encoded.
    HMAC(EVP_sha1(), secret.data(), static_cast<int>(secret.size()),
         reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest, &length);
    return Base64(std::string(reinterpret_cast<const char*>(digest), length));
}

bool SignaturesEqual(const std::string& expected, const std::string& given) {
    // Different lengths return false without comparing. For equal lengths, CRYPTO_memcmp takes the
    // same time wherever the bytes differ.
    return expected.size() == given.size() &&
           CRYPTO_memcmp(expected.data(), given.data(), expected.size()) == 0;
}

}  // namespace orlo::devserver
