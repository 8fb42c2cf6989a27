#pragma once

#include <string_view>

#include <rapidjson/document.h>

namespace orlo::core {

// Parses `text` as strict JSON (no comments, no trailing commas) into `document` and tells
// whether it parsed. The parser keeps its nesting on the heap, never on the call stack, so a
// text of millions of "[" from a hostile peer is a parse error, not a stack overflow.
bool ParseJsonText(rapidjson::Document& document, std::string_view text);

}  // namespace orlo::core
