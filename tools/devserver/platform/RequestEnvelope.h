#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <rapidjson/document.h>

#include "platform/ServiceAnswer.h"

namespace orlo::devserver {

// How a request carries its JSON text:
//   Plain    "jsondata=" + form-encoded JSON
//   Account  "JsonData=" + JSON + "&CheckSum=" + check value of the JSON
//   Checked  "jsondata=" + e + "&checkdata=" + check value of e (e: the JSON as form-encoded)
enum class EnvelopeKind { Plain, Account, Checked };

// The JSON object of a request, with typed access to its members.
class RequestJson {
public:
    explicit RequestJson(rapidjson::Document document) : document_(std::move(document)) {}

    // nullopt when the member is missing or of another kind.
    std::optional<std::int32_t> Int(const char* name) const;
    std::optional<std::string> Text(const char* name) const;
    bool Has(const char* name) const { return document_.HasMember(name); }

private:
    rapidjson::Document document_;
};

// The request's JSON object, or the refusal to answer with (malformed form or JSON, missing
// fields, a check value that does not match).
std::variant<RequestJson, ServiceAnswer> OpenEnvelope(std::string_view body, EnvelopeKind kind);

}  // namespace orlo::devserver
