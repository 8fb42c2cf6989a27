/*
 * Hands the view's explicit length to RapidJSON, so no terminating NUL is needed.
 */
#include "core/JsonDocument.h"

namespace orlo::core {

bool ParseJsonText(rapidjson::Document& document, std::string_view text) {
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    return !document.HasParseError();
}

}  // namespace orlo::core
