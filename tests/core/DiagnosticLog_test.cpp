/*
 * Tests log level parsing and the process-wide diagnostic log. The log masks registered secrets
 * and escapes control characters so each entry stays on one physical line. It refuses to start
 * when the level is Off or the file cannot be opened. Log state and secrets are shared by the
 * whole process, so the fixture stops the log and forgets the secrets after each test.
 */
#include "core/DiagnosticLog.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DevServerProcess.h"
#include "FileLines.h"
#include "core/LogLevel.h"
#include "core/LogLine.h"
#include "core/LogRedaction.h"

namespace orlo::core {
namespace {

namespace fs = std::filesystem;

using orlo::testing::ReadLines;

class DiagnosticLogTest : public ::testing::Test {
protected:
    // This runs before the temporary folder is destroyed, and it keeps an open log or a registered
    // secret from reaching later tests.
    void TearDown() override {
        StopDiagnosticLog();
        ForgetLogSecrets();
    }

    testing::TemporaryDirectory directory_;
    // Declared after directory_, so that member is built first and its path is ready here.
    fs::path path_ = directory_.Path() / "tool.log";
};

TEST(LogLevelTest, NamesDigitsAndTheEnvironment) {
    // Names match without regard to case, and both "warn" and "Warning" give Warn. Digits pick a
    // level ("6" gives Trace, "8" is rejected), while empty or unknown text gives nullopt.
    const std::pair<const char*, std::optional<LogLevel>> cases[] = {
        {"off", LogLevel::Off},    {"ERROR", LogLevel::Error}, {"Warning", LogLevel::Warn},
        {"warn", LogLevel::Warn},  {"debug", LogLevel::Debug}, {"all", LogLevel::All},
        {"6", LogLevel::Trace},    {"8", std::nullopt},        {"", std::nullopt},
        {"verbose", std::nullopt},
    };
    for (const auto& [text, level] : cases)
        EXPECT_EQ(ParseLogLevel(text), level) << text;

    ::setenv("ORLO_LOG_LEVEL", "info", 1);
    EXPECT_EQ(LogLevelFromEnvironment(), LogLevel::Info);
    ::setenv("ORLO_LOG_LEVEL", "loud", 1);
    // An unparsable value falls back to Warn, the same as an unset variable.
    EXPECT_EQ(LogLevelFromEnvironment(), LogLevel::Warn) << "an unknown level means the default";
    ::unsetenv("ORLO_LOG_LEVEL");
    EXPECT_EQ(LogLevelFromEnvironment(), LogLevel::Warn);
}

TEST_F(DiagnosticLogTest, LinesAreMaskedAndKeptOnOnePhysicalLine) {
    ASSERT_TRUE(StartDiagnosticLog({.filePath = path_.string(), .level = LogLevel::Warn}));
    EXPECT_EQ(DiagnosticLogPath(), path_.string());
    EXPECT_EQ(DiagnosticLogLevel(), LogLevel::Warn);

    AddLogSecret("developer-token-1234");
    // Info is below the Warn threshold yet is written, and the trailing "\n" adds no second line.
    // The secret in the argument becomes "***".
    LogEvent(LogLevel::Info, "Probe", "call with %s done\n", "developer-token-1234");
    // CR, LF and \x01 come out as the escapes \r, \n and \x01. The signature after "OSS K:" is
    // masked even though it was never registered.
    WriteDiagnosticLine(FormatLogLine(LogLevel::Debug, "CurlHttpClient",
                                      "Send header: PUT / HTTP/1.1\r\nAuthorization: OSS K:sig\r\n"
                                      "\r\n\x01"));
    const std::vector<std::string> lines = ReadLines(path_);
    ASSERT_EQ(lines.size(), 2u);
    // Each line holds a millisecond timestamp, the level, a source word and a bracketed number,
    // then the message.
    const std::regex shape(
        R"(^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\]\[(INFO|DEBUG)\]\[\w+\]\[\d+\].*$)");
    EXPECT_TRUE(std::regex_match(lines[0], shape)) << lines[0];
    EXPECT_NE(lines[0].find("[INFO][Probe]"), std::string::npos);
    // The "]" before "call" shows the message starts straight after the bracketed prefix.
    EXPECT_NE(lines[0].find("]call with *** done"), std::string::npos) << lines[0];
    EXPECT_TRUE(std::regex_match(lines[1], shape)) << lines[1];
    EXPECT_NE(lines[1].find("Send header: PUT / HTTP/1.1\\r\\nAuthorization: OSS K:***\\r\\n\\r\\n"
                            "\\x01"),
              std::string::npos)
        << lines[1];
}

TEST_F(DiagnosticLogTest, OffOrAnUnwritableFileLeavesTheLogStopped) {
    // With Off, starting fails and even an Error event creates no file.
    EXPECT_FALSE(StartDiagnosticLog({.filePath = path_.string(), .level = LogLevel::Off}));
    EXPECT_FALSE(DiagnosticLogRunning());
    LogEvent(LogLevel::Error, "Probe", "nothing");
    EXPECT_FALSE(fs::exists(path_));

    // A missing parent folder is not created, so starting fails and the level reads Off.
    EXPECT_FALSE(StartDiagnosticLog(
        {.filePath = (directory_.Path() / "missing" / "x.log").string(), .level = LogLevel::Warn}));
    EXPECT_FALSE(DiagnosticLogRunning());
    EXPECT_EQ(DiagnosticLogLevel(), LogLevel::Off);
}

TEST_F(DiagnosticLogTest, StoppingEndsWriting) {
    ASSERT_TRUE(StartDiagnosticLog({.filePath = path_.string(), .level = LogLevel::Error}));
    // The Error threshold does not drop this Info event, as its own text says.
    LogEvent(LogLevel::Info, "Probe", "kept: the program's own lines ignore the level");
    StopDiagnosticLog();
    LogEvent(LogLevel::Error, "Probe", "dropped");
    const std::vector<std::string> lines = ReadLines(path_);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("kept"), std::string::npos);
}

}  // namespace
}  // namespace orlo::core
