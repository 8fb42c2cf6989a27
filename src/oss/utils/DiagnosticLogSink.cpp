/*
 * Points the storage client's log at the diagnostics log. The client gets the same level, and each
 * client line is written to the diagnostics file. When diagnostics are off, client logging is
 * reset.
 */
#include "oss/utils/DiagnosticLogSink.h"

#include "core/DiagnosticLog.h"
#include "oss/utils/Log.h"

namespace CloudStorage::OSS {

void RouteLogToDiagnostics() {
    const orlo::core::LogLevel level = orlo::core::DiagnosticLogLevel();
    if (level == orlo::core::LogLevel::Off) {
        ResetLogging();
        return;
    }
    // Both enumerations number the levels alike.
    SetLogLevel(static_cast<LogLevel>(static_cast<int>(level)));
    SetLogSink([](LogLevel, const std::string& line) { orlo::core::WriteDiagnosticLine(line); });
}

}  // namespace CloudStorage::OSS
