/*
 * Opens the form-encoded envelope of a platform request. The form body is parsed and the JSON
 * field named for the kind is found; for Account and Checked, the check field must match; then the
 * decoded JSON must parse as an object. Failures become refusals with the malformed-request or
 * check-mismatch code. Success wraps the document in RequestJson, whose accessors return nullopt
 * for a missing member or one of another type.
 */
#include "platform/RequestEnvelope.h"

#include "platform/DesCheck.h"
#include "platform/FormBody.h"

namespace orlo::devserver {
namespace {

struct FieldNames {
    const char* json;
    const char* check;  // null when the envelope carries no check value
};

FieldNames NamesOf(EnvelopeKind kind) {
    switch (kind) {
        case EnvelopeKind::Account:
            return {"JsonData", "CheckSum"};
        case EnvelopeKind::Checked:
            return {"jsondata", "checkdata"};
        case EnvelopeKind::Plain:
            break;
    }
    // Plain, and any value outside the enum, reads "jsondata" without a check field.
    return {"jsondata", nullptr};
}

ServiceAnswer Malformed(const std::string& what) {
    return Refuse(kMalformedRequest, "请求格式错误: " + what);
}

}  // namespace

std::optional<std::int32_t> RequestJson::Int(const char* name) const {
    const auto member = document_.FindMember(name);
    // IsInt is false for a fraction or a number outside int32, so both 3.0 and 3000000000 read as
    // missing.
    if (member == document_.MemberEnd() || !member->value.IsInt())
        return std::nullopt;
    return member->value.GetInt();
}

std::optional<std::string> RequestJson::Text(const char* name) const {
    const auto member = document_.FindMember(name);
    if (member == document_.MemberEnd() || !member->value.IsString())
        return std::nullopt;
    // The length comes from rapidjson, so a string holding NUL characters is kept whole.
    return std::string(member->value.GetString(), member->value.GetStringLength());
}

std::variant<RequestJson, ServiceAnswer> OpenEnvelope(std::string_view body, EnvelopeKind kind) {
    const auto fields = ParseFormBody(body);
    if (!fields)
        return Malformed("form body");
    const FieldNames names = NamesOf(kind);
    const FormField* json = FindField(*fields, names.json);
    if (!json)
        return Malformed(std::string("missing ") + names.json);

    if (names.check) {
        const FormField* check = FindField(*fields, names.check);
        if (!check)
            return Malformed(std::string("missing ") + names.check);
        // The account check value covers the JSON; the checked one covers its encoded form.
        const std::string& covered =
            kind == EnvelopeKind::Account ? json->decodedValue : json->rawValue;
        // The check comes before JSON parsing, so a mismatching check value is refused even when
        // the JSON is invalid.
        if (!CheckValueMatches(covered, check->decodedValue)) {
            return Refuse(kCheckValueMismatch, "校验失败");
        }
    }

    rapidjson::Document document;
    // Nesting costs heap, not stack: a body of a million "[" is malformed, not a crash.
    document.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag>(
        json->decodedValue.c_str(), json->decodedValue.size());
    // A top-level array or number is refused like invalid JSON, because the accessors look up
    // members of an object.
    if (document.HasParseError() || !document.IsObject())
        return Malformed("JSON");
    return RequestJson(std::move(document));
}

}  // namespace orlo::devserver
