#pragma once

#include <string>
#include <string_view>

namespace orlo::core {

// Form-value encoding: letters, digits and "-_.~" stay, a space becomes "+", every other
// byte becomes "%" and two lowercase hex digits.
std::string UrlEncode(std::string_view bytes);

}  // namespace orlo::core
