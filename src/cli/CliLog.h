#pragma once

#include <optional>
#include <string>

#include "cli/CliFailure.h"

namespace orlo::cli {

inline constexpr char kCliLogFileName[] = "orlo-devtool-cli.log";

// Starts the CLI's diagnostics log at the level of $ORLO_LOG_LEVEL (off: no log): the file
// `logFile` when given, else "orlo-devtool-cli.log" in the program's log folder (beside the
// executable from the build tree, $XDG_STATE_HOME/orlo-devtool/ when installed). Its first line
// names the version and the arguments. A log file the user named that cannot be written is a
// failure; the default one is then skipped with a note on standard error.
std::optional<CliFailure> StartCliLog(const std::string& logFile, int argc, char** argv);

// The run's last line in the log.
void LogCliExit(int exitCode);

}  // namespace orlo::cli
