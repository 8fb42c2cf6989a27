#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlo::devserver {

// One field of an application/x-www-form-urlencoded body, as sent and as decoded.
struct FormField {
    std::string name;
    std::string rawValue;      // the bytes between "=" and the next "&"
    std::string decodedValue;  // "+" as space, %xx as its byte
};

// The fields of a form body in order; nullopt when the body is not a well-formed form (a field
// without "=", a bad % escape, or a name given twice).
std::optional<std::vector<FormField>> ParseFormBody(std::string_view body);

// The field called `name` (exact case), or null.
const FormField* FindField(const std::vector<FormField>& fields, std::string_view name);

// Form-value decoding of one value; nullopt for a malformed % escape.
std::optional<std::string> DecodeFormValue(std::string_view value);

}  // namespace orlo::devserver
