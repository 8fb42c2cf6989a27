/*
 * Splits an application/x-www-form-urlencoded body on "&", then each pair on its first "=". Names
 * and values are decoded, and each raw value is kept beside its decoded form. One malformed pair
 * rejects the whole body.
 */
#include "platform/FormBody.h"

namespace orlo::devserver {
namespace {

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> DecodeFormValue(std::string_view value) {
    std::string decoded;
    decoded.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '+') {
            decoded += ' ';
        } else if (c == '%') {
            // Two characters must follow "%": "%4" at the end is refused and "%41" decodes to one
            // byte; "a%2Bb+c" decodes to "a+b c".
            if (i + 2 >= value.size())
                return std::nullopt;
            const int high = HexDigitValue(value[i + 1]);
            const int low = HexDigitValue(value[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            decoded += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            decoded += c;
        }
    }
    return decoded;
}

std::optional<std::vector<FormField>> ParseFormBody(std::string_view body) {
    std::vector<FormField> fields;
    while (!body.empty()) {
        const auto end = body.find('&');
        const std::string_view pair = body.substr(0, end);
        // Consumes the pair and its "&"; empty pairs from "&&" or a trailing "&" are skipped.
        body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
        if (pair.empty())
            continue;
        // Only the first "=" splits, so "k=a=b" gives the value "a=b"; an empty name is accepted.
        const auto equals = pair.find('=');
        if (equals == std::string_view::npos)
            return std::nullopt;
        auto name = DecodeFormValue(pair.substr(0, equals));
        const std::string_view rawValue = pair.substr(equals + 1);
        auto decodedValue = DecodeFormValue(rawValue);
        // Duplicates are compared after decoding, so "a=1&%61=2" is refused.
        if (!name || !decodedValue || FindField(fields, *name))
            return std::nullopt;
        fields.push_back({std::move(*name), std::string(rawValue), std::move(*decodedValue)});
    }
    return fields;
}

const FormField* FindField(const std::vector<FormField>& fields, std::string_view name) {
    for (const auto& field : fields) {
        if (field.name == name)
            return &field;
    }
    return nullptr;
}

}  // namespace orlo::devserver
