/*
 * Sets up the command line's diagnostics log from the environment and the options, routes the
 * storage library's log into it, and records the run's arguments and exit code.
 */
#include "cli/CliLog.h"

#include <cstdio>

#include "core/AppFolders.h"
#include "core/BuildConfig.h"
#include "core/DiagnosticLog.h"
#include "oss/utils/DiagnosticLogSink.h"

namespace orlo::cli {
namespace {

constexpr char kTag[] = "Cli";

// Each argument after the program name is put in double quotes and separated by a space, so the
// arguments upload and my game give "upload" "my game"; quotes inside an argument are not escaped.
std::string QuotedArguments(int argc, char** argv) {
    std::string text;
    for (int index = 1; index < argc; ++index) {
        text += text.empty() ? "\"" : " \"";
        text += argv[index];
        text += '"';
    }
    return text;
}

}  // namespace

std::optional<CliFailure> StartCliLog(const std::string& logFile, int argc, char** argv) {
    core::DiagnosticLogSettings settings;
    settings.level = core::LogLevelFromEnvironment();
    // Off means no file is opened and the storage log is not routed.
    if (settings.level == core::LogLevel::Off)
        return std::nullopt;
    const core::AppFolders folders = core::GetAppFolders();
    settings.filePath =
        logFile.empty() ? core::EnsureAppFolder(folders.logs) + kCliLogFileName : logFile;
    if (!core::StartDiagnosticLog(settings)) {
        // Only a file the user named is worth failing the command for; the default log is skipped
        // with a note and the run goes on.
        if (!logFile.empty()) {
            return CliFailure{ExitCode::BadInput, "cannot write the log file " + logFile,
                              "Give --log-file a path in an existing, writable folder."};
        }
        std::fprintf(stderr, "orlo-devtool-cli: cannot write the log file %s; running without\n",
                     settings.filePath.c_str());
        return std::nullopt;
    }
    CloudStorage::OSS::RouteLogToDiagnostics();
    core::LogEvent(core::LogLevel::Info, kTag, "orlo-devtool-cli %s (%s), log level %s: %s",
                   build::kVersion, folders.installed ? "installed" : "build tree",
                   core::LogLevelLabel(settings.level), QuotedArguments(argc, argv).c_str());
    return std::nullopt;
}

void LogCliExit(int exitCode) {
    core::LogEvent(exitCode == 0 ? core::LogLevel::Info : core::LogLevel::Warn, kTag,
                   "exit code %d", exitCode);
}

}  // namespace orlo::cli
