/*
 * Checks that RouteLogToDiagnostics connects the client library's Log calls to the process
 * diagnostic log: the client takes the log's level, lines below that level are dropped, and
 * routing again after the diagnostic log stops turns client logging off.
 */
#include "oss/utils/DiagnosticLogSink.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DevServerProcess.h"
#include "FileLines.h"
#include "core/DiagnosticLog.h"
#include "oss/utils/Log.h"

namespace CloudStorage::OSS {
namespace {

using orlo::testing::ReadLines;

TEST(DiagnosticLogSinkTest, TheClientsLinesReachTheLogAtItsLevel) {
    orlo::testing::TemporaryDirectory directory;
    const auto path = directory.Path() / "client.log";
    // At Warn, the Debug line carrying Authorization text is dropped, and only the Error line
    // reaches the file.
    ASSERT_TRUE(orlo::core::StartDiagnosticLog(
        {.filePath = path.string(), .level = orlo::core::LogLevel::Warn}));
    RouteLogToDiagnostics();
    EXPECT_EQ(GetLogLevel(), LogLevel::Warn);
    EXPECT_FALSE(LogEnabled(LogLevel::Info)) << "the default keeps warnings and errors only";

    Log(LogLevel::Debug, "OssClientImpl", "client(%p) Authorization:%s", nullptr, "OSS K:sig");
    Log(LogLevel::Error, "CurlHttpClient", "request(%p) failed: %d", nullptr, 7);
    orlo::core::StopDiagnosticLog();
    // RouteLogToDiagnostics is called again after StopDiagnosticLog, which resets the client's
    // logging, so the later Error line never reaches the file.
    RouteLogToDiagnostics();
    EXPECT_FALSE(LogEnabled(LogLevel::Fatal)) << "a stopped log resets the client's logging";
    Log(LogLevel::Error, "CurlHttpClient", "after the end");

    const std::vector<std::string> lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("[ERROR][CurlHttpClient]["), std::string::npos) << lines[0];
    // The nullptr passed for %p is written as "(nil)", as glibc's printf prints it.
    EXPECT_NE(lines[0].find("]request((nil)) failed: 7"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace CloudStorage::OSS
