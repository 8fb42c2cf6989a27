/*
 * Parses an answer body as JSON and hands it to exactly one of the three handlers, chosen by the
 * result code.
 */
#include "service/AnswerDispatch.h"

#include <string>

#include "core/JsonDocument.h"
#include "core/JsonReaders.h"

namespace orlo::service {

ResponseResult DispatchAnswer(std::string_view body, const AnswerHandlers& handlers) {
    // find gives npos when there is no NUL, which keeps the whole body; "{}\0x" is read as "{}".
    const std::string text(body.substr(0, body.find('\0')));
    if (text.empty())
        return handlers.onError();

    rapidjson::Document document;
    if (!core::ParseJsonText(document, text) || !document.IsObject())
        return handlers.onError();

    const std::int32_t resultCode = core::JsonMemberInt(document, "resultCode");
    const auto result = document.FindMember("result");
    if (result == document.MemberEnd())
        return handlers.onError();
    if (resultCode == 1)
        return handlers.onSuccess(result->value);
    return handlers.onFailure(resultCode, result->value);
}

}  // namespace orlo::service
