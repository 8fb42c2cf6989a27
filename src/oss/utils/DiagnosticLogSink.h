#pragma once

// Connects the storage client's log to the program's diagnostics log (core/DiagnosticLog.h).
namespace CloudStorage::OSS {

// Sets the client's level to the diagnostics log's and its sink to the log file, so the client's
// lines land there in their own format. While the diagnostics log is stopped the client's
// logging is reset (level off, no sink). Call after starting or stopping the diagnostics log.
void RouteLogToDiagnostics();

}  // namespace CloudStorage::OSS
