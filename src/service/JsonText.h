#pragma once

#include <string>
#include <string_view>

namespace orlo::service {

// `text` as the body of a JSON string (no surrounding quotes): quote, backslash and control
// characters escaped, every other byte (UTF-8 or code-page text alike) kept as it is.
std::string JsonEscape(std::string_view text);

}  // namespace orlo::service
