#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orlo::devserver {

// The adapter address inside a sign-in's machine credential: the check value (uppercase hex) of
// {"mac":"<address>"}, where the address is uppercase hex, two digits a byte, or empty (a
// machine without a physical adapter). nullopt for anything else.
std::optional<std::string> ParseMachineCredential(std::string_view credential);

}  // namespace orlo::devserver
