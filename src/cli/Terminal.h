#pragma once

#include <cstdio>
#include <optional>
#include <string>

// The little the command line needs from the terminal. One implementation per OS.
namespace orlo::cli {

bool IsTerminal(std::FILE* stream);

// Shows `prompt` on the terminal and reads one line from standard input without echoing it.
// Empty when standard input is no terminal, reading fails or an interrupt came before the
// prompt. An interrupt while the line is typed gives the terminal its echo back and ends the
// process at once with the interrupt's exit code.
std::optional<std::string> ReadHiddenLine(const std::string& prompt);

}  // namespace orlo::cli
