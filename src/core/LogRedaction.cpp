/*
 * Masks secrets in log text in two stages: first the values registered at run time, held in one
 * process-wide SecretValues list, then fixed patterns for headers, URL parameters and JSON
 * members. Each pattern pass finds its name without regard to letter case, checks what follows it,
 * replaces only the value with kRedactedText and resumes its search after the mask. The registered
 * list sits behind a reader-writer lock, so many lines can be masked at once while Add and Clear
 * take it alone.
 */
#include "core/LogRedaction.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "core/UrlEncode.h"

namespace orlo::core {
namespace {

constexpr std::size_t kShortestSecret = 6;

class SecretValues {
public:
    void Add(std::string_view value) {
        // Each value is stored raw and form-encoded, skipping either form already present.
        if (value.size() < kShortestSecret)
            return;
        const std::unique_lock lock(mutex_);
        for (std::string form : {std::string(value), UrlEncode(value)}) {
            if (std::find(values_.begin(), values_.end(), form) == values_.end())
                values_.push_back(std::move(form));
        }
        // Longest first, so a secret that contains another is masked whole.
        std::sort(values_.begin(), values_.end(),
                  [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    }

    void Clear() {
        const std::unique_lock lock(mutex_);
        values_.clear();
    }

    void MaskIn(std::string& text) const {
        const std::shared_lock lock(mutex_);
        for (const std::string& value : values_) {
            for (std::size_t at = text.find(value); at != std::string::npos;
                 at = text.find(value, at + kRedactedText.size())) {
                text.replace(at, value.size(), kRedactedText);
            }
        }
    }

private:
    mutable std::shared_mutex mutex_;
    std::vector<std::string> values_;
};

SecretValues& Secrets() {
    static SecretValues secrets;
    return secrets;
}

char Lower(char character) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
}

// Position of `needle` (lower case) in `text` at or after `from`, letter case ignored.
std::size_t FindIgnoringCase(std::string_view text, std::string_view needle, std::size_t from) {
    // Needles must already be lower case, since only the text side is lowered; every name passed
    // in this file is.
    for (std::size_t at = from; at + needle.size() <= text.size(); ++at) {
        std::size_t matched = 0;
        while (matched < needle.size() && Lower(text[at + matched]) == needle[matched])
            ++matched;
        if (matched == needle.size())
            return at;
    }
    return std::string_view::npos;
}

std::size_t SkipBlanks(std::string_view text, std::size_t at) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    return at;
}

// Replaces text[from, end) with the mask; returns the position after it.
std::size_t Mask(std::string& text, std::size_t from, std::size_t end) {
    if (end <= from)
        return from;
    text.replace(from, end - from, kRedactedText);
    return from + kRedactedText.size();
}

// "Name: value" up to the line's end, as headers, curl's header dumps and the signing log write
// them. With `keepOssKeyId`, "OSS <key id>:" stays in front of the masked signature: the key id
// tells keys apart and is no secret.
void MaskHeaderValues(std::string& text, std::string_view name, bool keepOssKeyId) {
    std::size_t from = 0;
    for (std::size_t found; (found = FindIgnoringCase(text, name, from)) != std::string::npos;) {
        from = found + name.size();
        std::size_t at = SkipBlanks(text, from);
        // A name not followed by a colon, as in running text, is left alone.
        if (at >= text.size() || text[at] != ':')
            continue;
        at = SkipBlanks(text, at + 1);
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos)
            end = text.size();
        // For "Authorization: OSS key1:abc=" the value start moves past "key1:", giving "OSS
        // key1:***"; a key id with a blank or no colon before the line end leaves the whole value
        // masked, as for "Bearer xyz".
        if (keepOssKeyId && FindIgnoringCase(text.substr(at, 4), "oss", 0) == 0 && at + 3 < end &&
            (text[at + 3] == ' ' || text[at + 3] == '\t')) {
            const std::size_t keyId = SkipBlanks(text, at + 3);
            const std::size_t colon = text.find(':', keyId);
            if (colon != std::string::npos && colon < end && colon > keyId &&
                text.find_first_of(" \t", keyId) >= colon)
                at = colon + 1;
        }
        from = Mask(text, at, end);
    }
}

// "?name=value" or "&name=value" in an address, up to the next parameter or the address's end.
void MaskUrlParameter(std::string& text, std::string_view nameWithEquals) {
    std::size_t from = 0;
    for (std::size_t found;
         (found = FindIgnoringCase(text, nameWithEquals, from)) != std::string::npos;) {
        from = found + nameWithEquals.size();
        // The name must follow ? or &; this is why "x-oss-security-token=" is listed separately,
        // since its inner "security-token=" follows a hyphen.
        if (found == 0 || (text[found - 1] != '?' && text[found - 1] != '&'))
            continue;
        // Example: "?Signature=abc&x=1" becomes "?Signature=***&x=1"; an empty value masks
        // nothing, since Mask returns at once.
        std::size_t end = text.find_first_of("& \t\r\n\"'", from);
        if (end == std::string::npos)
            end = text.size();
        from = Mask(text, from, end);
    }
}

// The string value of the JSON member `"name"`, its escapes included.
void MaskJsonMember(std::string& text, std::string_view quotedName) {
    std::size_t from = 0;
    for (std::size_t found;
         (found = FindIgnoringCase(text, quotedName, from)) != std::string::npos;) {
        from = found + quotedName.size();
        std::size_t at = SkipBlanks(text, from);
        if (at >= text.size() || text[at] != ':')
            continue;
        at = SkipBlanks(text, at + 1);
        if (at >= text.size() || text[at] != '"')
            continue;
        std::size_t end = at + 1;
        while (end < text.size() && text[end] != '"')
            end += text[end] == '\\' ? 2 : 1;
        if (end >= text.size())
            continue;
        // The +1 steps over the closing quote. Only string values are masked; a number under
        // "userid" stays.
        from = Mask(text, at + 1, end) + 1;
    }
}

// Quoted, so "token" matches only that exact member name and not the end of "usertoken".
constexpr std::string_view kSecretJsonMembers[] = {
    "\"pwd\"",    "\"password\"",  "\"passwd\"",          "\"token\"",         "\"usertoken\"",
    "\"userid\"", "\"desuserid\"", "\"accesskeysecret\"", "\"securitytoken\"",
};

}  // namespace

void AddLogSecret(std::string_view value) {
    Secrets().Add(value);
}

void ForgetLogSecrets() {
    Secrets().Clear();
}

std::string RedactSecrets(std::string_view text) {
    std::string result(text);
    // Registered values are masked first, while the text is still unchanged by the pattern passes.
    Secrets().MaskIn(result);
    MaskHeaderValues(result, "authorization", true);
    MaskHeaderValues(result, "x-oss-security-token", false);
    for (const std::string_view parameter :
         {"signature=", "security-token=", "x-oss-security-token="})
        MaskUrlParameter(result, parameter);
    for (const std::string_view member : kSecretJsonMembers)
        MaskJsonMember(result, member);
    return result;
}

}  // namespace orlo::core
