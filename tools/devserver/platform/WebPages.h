#pragma once

#include <string>

namespace orlo::devserver {

// The pages the tool opens in the browser: the developer guide and password reset.
std::string DeveloperGuidePage();
std::string PasswordResetPage();

}  // namespace orlo::devserver
