#include "core/LogRedaction.h"

#include <algorithm>
#include <mutex>
#include <regex>
#include <shared_mutex>
#include <vector>

#include "core/UrlEncode.h"

namespace orlo::core {
namespace {

constexpr std::size_t kShortestSecret = 6;

class SecretValues {
public:
    void Add(std::string_view value) {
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

struct Pattern {
    std::regex expression;
    const char* replacement;
};

const std::vector<Pattern>& Patterns() {
    constexpr auto kFlags = std::regex::ECMAScript | std::regex::icase | std::regex::optimize;
    static const std::vector<Pattern> patterns = {
        // "Authorization: OSS id:signature" keeps the key id, which tells keys apart.
        {std::regex(R"((authorization[ \t]*:[ \t]*)(OSS[ \t]+[^:\s]+:)?[^\r\n]*)", kFlags),
         "$1$2***"},
        {std::regex(R"((x-oss-security-token[ \t]*:[ \t]*)[^\r\n]*)", kFlags), "$1***"},
        {std::regex(R"(([?&](?:signature|security-token|x-oss-security-token)=)[^&\s"']*)", kFlags),
         "$1***"},
        {std::regex(
             R"re(("(?:pwd|password|passwd|token|usertoken|userid|desuserid|accesskeysecret|securitytoken)"[ \t]*:[ \t]*")(?:[^"\\]|\\.)*")re",
             kFlags),
         "$1***\""},
    };
    return patterns;
}

}  // namespace

void AddLogSecret(std::string_view value) {
    Secrets().Add(value);
}

void ForgetLogSecrets() {
    Secrets().Clear();
}

std::string RedactSecrets(std::string_view text) {
    std::string result(text);
    Secrets().MaskIn(result);
    for (const Pattern& pattern : Patterns())
        result = std::regex_replace(result, pattern.expression, pattern.replacement);
    return result;
}

}  // namespace orlo::core
