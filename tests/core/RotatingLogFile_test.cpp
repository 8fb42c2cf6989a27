/*
 * Checks RotatingLogFile, which appends lines to a log and, when the size limit would be passed,
 * shifts the current file to .1 and .1 to .2. It keeps at most the given number of files, counting
 * the current one. Line() makes 20-byte lines, so file sizes in the tests are simple multiples.
 */
#include "core/RotatingLogFile.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "DevServerProcess.h"

namespace orlo::core {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string Line(int number) {
    std::string line = "line " + std::to_string(number);
    line.resize(19, '.');
    return line + "\n";  // 20 bytes
}

TEST(RotatingLogFileTest, RotatesBySizeAndKeepsTheNewestFiles) {
    testing::TemporaryDirectory directory;
    const fs::path path = directory.Path() / "tool.log";
    // At 100 bytes a file takes exactly five lines and the sixth starts a new one. So 23 lines
    // fall into 1-5, 6-10, 11-15, 16-20 and 21-23, and with three files only the last three groups
    // survive.
    RotatingLogFile log(path.string(), 100, 3);  // five lines per file, three files
    ASSERT_TRUE(log.Open());
    for (int number = 1; number <= 23; ++number)
        ASSERT_TRUE(log.Append(Line(number)));

    // Lines 21 to 23 are current, 16 to 20 and 11 to 15 rotated, older ones gone.
    std::string expected;
    for (int number = 21; number <= 23; ++number)
        expected += Line(number);
    EXPECT_EQ(Read(path), expected);
    EXPECT_EQ(Read(path.string() + ".1").substr(0, 20), Line(16));
    EXPECT_EQ(Read(path.string() + ".2").substr(0, 20), Line(11));
    EXPECT_EQ(fs::file_size(path.string() + ".2"), 100u);
    EXPECT_FALSE(fs::exists(path.string() + ".3"));

    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u) << "the log is its owner's only";
}

TEST(RotatingLogFileTest, WritersSharingAFileFollowEachOthersRotation) {
    testing::TemporaryDirectory directory;
    const fs::path path = directory.Path() / "shared.log";
    // Two processes' worth of writers on one file.
    RotatingLogFile first(path.string(), 100, 5);
    RotatingLogFile second(path.string(), 100, 5);
    // Odd lines go to the first writer and even ones to the second. Neither calls Open, so Append
    // opens the file itself. The 240 bytes fill .2 and .1 with five lines each and leave two lines
    // in the current file.
    for (int number = 1; number <= 12; ++number)
        ASSERT_TRUE((number % 2 ? first : second).Append(Line(number)));

    // No line is lost or written into a rotated-away file twice.
    std::string all;
    for (const char* suffix : {".2", ".1", ""})
        all += Read(path.string() + suffix);
    std::string expected;
    for (int number = 1; number <= 12; ++number)
        expected += Line(number);
    EXPECT_EQ(all, expected);
}

TEST(RotatingLogFileTest, ALineLongerThanTheLimitStillGoesIn) {
    testing::TemporaryDirectory directory;
    const fs::path path = directory.Path() / "long.log";
    RotatingLogFile log(path.string(), 10, 2);
    // A 31-byte line exceeds the 10-byte limit but still goes whole into the empty file; the next
    // line rotates it to .1 first.
    ASSERT_TRUE(log.Append(std::string(30, 'a') + "\n"));
    ASSERT_TRUE(log.Append(std::string(30, 'b') + "\n"));
    EXPECT_EQ(Read(path), std::string(30, 'b') + "\n");
    EXPECT_EQ(Read(path.string() + ".1"), std::string(30, 'a') + "\n");
}

TEST(RotatingLogFileTest, AnUnwritablePlaceFails) {
    RotatingLogFile log("/nonexistent-folder/x.log");
    EXPECT_FALSE(log.Open());
    EXPECT_FALSE(log.Append("line\n"));
}

}  // namespace
}  // namespace orlo::core
