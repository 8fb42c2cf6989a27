#pragma once

#include <cstdio>
#include <optional>
#include <string>

// The little the command line needs from the terminal. One implementation per OS.
namespace orlo::cli {

bool IsTerminal(std::FILE* stream);

// Shows `prompt` on the terminal and reads one line from standard input without echoing it.
// Empty when standard input is no terminal or reading fails.
std::optional<std::string> ReadHiddenLine(const std::string& prompt);

}  // namespace orlo::cli
