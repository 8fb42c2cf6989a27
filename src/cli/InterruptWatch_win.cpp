#include <windows.h>

#include "cli/InterruptWatch.h"

namespace orlo::cli {
namespace {

BOOL WINAPI OnConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    // The system runs this on a thread of its own.
    InterruptWatch::Install().OnInterrupt(event == CTRL_CLOSE_EVENT ? ExitCode::Terminated
                                                                    : ExitCode::Cancelled);
    return TRUE;
}

}  // namespace

void InterruptWatch::StartWatching() {
    SetConsoleCtrlHandler(&OnConsoleControl, TRUE);
}

}  // namespace orlo::cli
