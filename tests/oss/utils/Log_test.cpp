/*
 * Checks the Log module, whose state is a global level plus a sink callback: a line is produced
 * only when a sink is set and the level admits the line. Each line reads
 * "[time][LEVEL][tag][number]message" plus one line feed, with the message cut at 2048 bytes. The
 * fixture collects lines through a sink under a mutex and resets the global state before and after
 * each test.
 */
#include "oss/utils/Log.h"

#include <gtest/gtest.h>

#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace CloudStorage::OSS {
namespace {

// One call to the sink: the level it was given and the fully formatted text.
struct LoggedLine {
    LogLevel level;
    std::string text;
};

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Reset first, so state left by an earlier test cannot leak in; the level stays Off until
        // a test sets it.
        ResetLogging();
        SetLogSink([this](LogLevel level, const std::string& line) {
            const std::lock_guard lock(mutex_);
            lines_.push_back({level, line});
        });
    }
    // Resetting removes the sink, which captures this fixture, so it is not called after the
    // fixture is destroyed.
    void TearDown() override { ResetLogging(); }

    void ClearLines() {
        const std::lock_guard lock(mutex_);
        lines_.clear();
    }

    // Returns a copy, so checks run without holding the lock while other threads log.
    std::vector<LoggedLine> Lines() {
        const std::lock_guard lock(mutex_);
        return lines_;
    }

    // The message part of the only line logged so far, without its line feed.
    std::string OnlyMessage() {
        const std::vector<LoggedLine> lines = Lines();
        EXPECT_EQ(lines.size(), 1U);
        if (lines.empty()) {
            return {};
        }
        const std::string& text = lines.front().text;
        // The message starts after the field that follows "[Tag]": in "[...][INFO][Tag][123]hi\n",
        // start lands on "123", end lands just past its "]", and the result is "hi".
        const std::size_t start = text.find("][", text.find("[Tag]")) + 2;
        const std::size_t end = text.find(']', start) + 1;
        EXPECT_EQ(text.back(), '\n');
        // The last character, checked above to be '\n', is cut off, so callers compare bare
        // message text.
        return text.substr(end, text.size() - end - 1);
    }

private:
    std::mutex mutex_;
    std::vector<LoggedLine> lines_;
};

TEST_F(LogTest, LineFormat) {
    SetLogLevel(LogLevel::Debug);
    Log(LogLevel::Info, "OssClientImpl", "request(%p) code:%d", static_cast<void*>(nullptr), 42);

    const std::vector<LoggedLine> lines = Lines();
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines[0].level, LogLevel::Info);
    // The timestamp has milliseconds; the %p text is left unpinned because its form varies by
    // platform.
    const std::regex format(
        R"(\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3}\]\[INFO\]\[OssClientImpl\]\[\d+\])"
        R"(request\(.*\) code:42\n)");
    EXPECT_TRUE(std::regex_match(lines[0].text, format)) << lines[0].text;
}

TEST_F(LogTest, EveryLevelCarriesItsLabel) {
    // All admits every level, including All itself, which has its own label.
    SetLogLevel(LogLevel::All);
    const std::pair<LogLevel, const char*> cases[] = {
        {LogLevel::Fatal, "[FATAL]"}, {LogLevel::Error, "[ERROR]"}, {LogLevel::Warn, "[WARN]"},
        {LogLevel::Info, "[INFO]"},   {LogLevel::Debug, "[DEBUG]"}, {LogLevel::Trace, "[TRACE]"},
        {LogLevel::All, "[ALL]"},
    };
    // Lines arrive in call order, so line i matches case i.
    for (const auto& [level, label] : cases) {
        Log(level, "Tag", "x");
    }
    const std::vector<LoggedLine> lines = Lines();
    ASSERT_EQ(lines.size(), std::size(cases));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_NE(lines[i].text.find(std::string("]") + cases[i].second + "[Tag]"),
                  std::string::npos)
            << lines[i].text;
    }
}

TEST_F(LogTest, LevelFiltering) {
    SetLogLevel(LogLevel::Warn);
    // Warn admits itself and the more severe Error and Fatal.
    const std::pair<LogLevel, bool> cases[] = {
        {LogLevel::Fatal, true}, {LogLevel::Error, true},  {LogLevel::Warn, true},
        {LogLevel::Info, false}, {LogLevel::Debug, false}, {LogLevel::Trace, false},
    };
    std::size_t expectedLines = 0;
    for (const auto& [level, admitted] : cases) {
        EXPECT_EQ(LogEnabled(level), admitted) << static_cast<int>(level);
        Log(level, "Tag", "line");
        expectedLines += admitted ? 1 : 0;
        EXPECT_EQ(Lines().size(), expectedLines) << static_cast<int>(level);
    }
}

// LogEnabled needs both a level above Off and a sink.
TEST_F(LogTest, NothingWithoutSinkOrLevel) {
    // Level left at Off: the sink never hears anything.
    Log(LogLevel::Fatal, "Tag", "line");
    EXPECT_FALSE(LogEnabled(LogLevel::Fatal));

    // A level without a sink is still silent.
    SetLogSink(nullptr);
    // Even All stays silent when no sink is set.
    SetLogLevel(LogLevel::All);
    EXPECT_FALSE(LogEnabled(LogLevel::Fatal));
    Log(LogLevel::Fatal, "Tag", "line");

    EXPECT_TRUE(Lines().empty());
}

TEST_F(LogTest, ResetReturnsToTheUnsetState) {
    SetLogLevel(LogLevel::All);
    // Reset sets the level back to Off and removes the sink, so setting the level alone does not
    // bring logging back.
    ResetLogging();
    EXPECT_EQ(GetLogLevel(), LogLevel::Off);
    SetLogLevel(LogLevel::All);
    EXPECT_FALSE(LogEnabled(LogLevel::Fatal));  // the sink went too
    Log(LogLevel::Fatal, "Tag", "line");
    EXPECT_TRUE(Lines().empty());
}

// Only trailing line feeds are removed before the single one added back; inner ones are kept, and
// a message of just "\n" becomes empty.
TEST_F(LogTest, TrailingLineFeedsCollapseToOne) {
    SetLogLevel(LogLevel::All);
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "plain"},
        {"ends\n\n\n", "ends"},
        {"inner\nkept\n", "inner\nkept"},
        {"\n", ""},
    };
    for (const auto& [message, expected] : cases) {
        ClearLines();
        // The message goes through "%s" so that its text is never read as a format.
        Log(LogLevel::Info, "Tag", "%s", message);
        EXPECT_EQ(OnlyMessage(), expected) << message;
    }
}

TEST_F(LogTest, MessageIsCutAt2048Bytes) {
    SetLogLevel(LogLevel::All);
    const std::string longText(3000, 'x');
    Log(LogLevel::Info, "Tag", "%s", longText.c_str());
    EXPECT_EQ(OnlyMessage(), std::string(2048, 'x'));

    // Line feeds that survive the cut are still removed.
    ClearLines();
    // The cut comes before the line feeds are removed: 2046 y plus 4 feeds is 2050 bytes, cut to
    // 2046 y plus 2 feeds, then stripped to 2046 y.
    const std::string endsInFeeds = std::string(2046, 'y') + "\n\n\n\n";
    Log(LogLevel::Info, "Tag", "%s", endsInFeeds.c_str());
    EXPECT_EQ(OnlyMessage(), std::string(2046, 'y'));
}

// 4 threads of 200 lines give 800 lines, and each must match the whole pattern, so no line may be
// split or mixed with another.
TEST_F(LogTest, ConcurrentLinesAllArriveWhole) {
    SetLogLevel(LogLevel::All);
    constexpr int kThreads = 4;
    constexpr int kLinesPerThread = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kLinesPerThread; ++i) {
                Log(LogLevel::Info, "Tag", "thread %d line %d", t, i);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    const std::vector<LoggedLine> lines = Lines();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLinesPerThread));
    // Only the shape is checked; the order across threads is not fixed.
    const std::regex format(R"(\[[^\]]+\]\[INFO\]\[Tag\]\[\d+\]thread \d line \d+\n)");
    for (const LoggedLine& line : lines) {
        ASSERT_TRUE(std::regex_match(line.text, format)) << line.text;
    }
}

}  // namespace
}  // namespace CloudStorage::OSS
