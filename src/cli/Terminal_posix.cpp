/*
 * Reads a password on a POSIX terminal with echo off, putting the saved terminal settings back on
 * every way out, including an interrupt during the read.
 */
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "cli/InterruptWatch.h"
#include "cli/Terminal.h"

namespace orlo::cli {

bool IsTerminal(std::FILE* stream) {
    return isatty(fileno(stream)) == 1;
}

std::optional<std::string> ReadHiddenLine(const std::string& prompt) {
    if (!IsTerminal(stdin))
        return std::nullopt;
    std::fprintf(stderr, "%s", prompt.c_str());
    std::fflush(stderr);

    termios saved{};
    if (tcgetattr(STDIN_FILENO, &saved) != 0)
        return std::nullopt;
    termios silent = saved;
    silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // ECHONL still echoes the newline, so the cursor moves past the prompt after the hidden input.
    silent.c_lflag |= ECHONL;
    tcsetattr(STDIN_FILENO, TCSANOW, &silent);

    // The reading thread cannot be woken from its read; the watch's thread ends the process.
    InterruptWatch& interrupts = InterruptWatch::Install();
    // The action captures a copy of the saved settings because it runs on the watch's thread and
    // ends the process with _Exit, which skips the restore below.
    interrupts.SetCancelAction([saved, &interrupts] {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fprintf(stderr, "\n%s\n", interrupts.CancelWord().c_str());
        std::_Exit(ToInt(interrupts.CancelExitCode()));
    });
    std::string line;
    const bool read = !interrupts.Interrupted() && static_cast<bool>(std::getline(std::cin, line));
    interrupts.SetCancelAction({});
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    if (!read)
        return std::nullopt;
    return line;
}

}  // namespace orlo::cli
