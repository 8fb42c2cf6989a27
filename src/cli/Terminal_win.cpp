/*
 * Reads a password from the Windows console with echo input off, restoring the saved console mode
 * on every way out, an interrupt during the read included.
 */
#include <windows.h>

#include <io.h>

#include <cstdlib>
#include <iostream>

#include "cli/InterruptWatch.h"
#include "cli/Terminal.h"

namespace orlo::cli {

bool IsTerminal(std::FILE* stream) {
    return _isatty(_fileno(stream)) != 0;
}

std::optional<std::string> ReadHiddenLine(const std::string& prompt) {
    if (!IsTerminal(stdin))
        return std::nullopt;
    std::fprintf(stderr, "%s", prompt.c_str());
    std::fflush(stderr);

    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD saved = 0;
    if (!GetConsoleMode(input, &saved))
        return std::nullopt;
    SetConsoleMode(input, saved & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));

    // The reading thread cannot be woken from its read; the handler's thread ends the process.
    InterruptWatch& interrupts = InterruptWatch::Install();
    // Runs on the console handler's thread and restores the mode itself, because _Exit skips the
    // restore after getline.
    interrupts.SetCancelAction([input, saved, &interrupts] {
        SetConsoleMode(input, saved);
        std::fprintf(stderr, "\n%s\n", interrupts.CancelWord().c_str());
        std::_Exit(ToInt(interrupts.CancelExitCode()));
    });
    std::string line;
    const bool read = !interrupts.Interrupted() && static_cast<bool>(std::getline(std::cin, line));
    interrupts.SetCancelAction({});
    SetConsoleMode(input, saved);
    // With echo off the Enter key is not shown either, so a newline is printed to move past the
    // prompt.
    std::fprintf(stderr, "\n");
    if (!read)
        return std::nullopt;
    return line;
}

}  // namespace orlo::cli
