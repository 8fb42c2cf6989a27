#include "service/GameIcon.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "DevServerProcess.h"
#include "service/DownloadToFile.h"

namespace orlo::service {
namespace {

using orlo::testing::SharedDevServer;
using orlo::testing::TemporaryDirectory;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

const std::string kPngSignature("\x89PNG\r\n\x1a\n", 8);

TEST(DownloadToFileTest, WritesTheWholeBinaryBodyAndReportsProgress) {
    TemporaryDirectory folder;
    const auto path = folder.Path() / "icon.png";
    float lastFraction = -1;
    DownloadToFile(SharedDevServer().PlatformUrl() + "/GameIcon/1001.png", path.string(),
                   [&](float fraction) { lastFraction = fraction; });
    const std::string content = ReadFile(path);
    ASSERT_GT(content.size(), 1000u);  // holds NUL bytes: written in full, not as a C string
    EXPECT_EQ(content.substr(0, 8), kPngSignature);
    EXPECT_FLOAT_EQ(lastFraction, 1.0f);
}

TEST(DownloadToFileTest, FailedDownloadsLeaveNoFile) {
    TemporaryDirectory folder;
    const auto missing = folder.Path() / "missing.png";
    DownloadToFile(SharedDevServer().PlatformUrl() + "/GameIcon/424242.png", missing.string());
    EXPECT_FALSE(std::filesystem::exists(missing));
    const auto unreachable = folder.Path() / "unreachable.png";
    DownloadToFile("http://127.0.0.1:1/icon.png", unreachable.string());
    EXPECT_FALSE(std::filesystem::exists(unreachable));
}

TEST(GameIconTest, GameInformationNamesTheIconAddress) {
    const std::string url = SharedDevServer().PlatformUrl();
    EXPECT_EQ(RequestGameIconAddress(url, 1001), url + "/GameIcon/1001.png");
    EXPECT_EQ(RequestGameIconAddress(url, 424242), "");
    EXPECT_EQ(RequestGameIconAddress("http://127.0.0.1:1", 1001), "");
}

TEST(GameIconTest, FetchStoresTheIconUnderTheGameId) {
    TemporaryDirectory folder;
    const std::string iconFolder = (folder.Path() / "GameIcon").string() + "/";
    const std::string url = SharedDevServer().PlatformUrl();
    const std::string path = FetchGameIcon(url, 1002, iconFolder);
    EXPECT_EQ(path, iconFolder + "1002.png");
    EXPECT_EQ(ReadFile(path).substr(0, 8), kPngSignature);
    EXPECT_EQ(FetchGameIcon(url, 424242, iconFolder), "");
    EXPECT_FALSE(std::filesystem::exists(iconFolder + "424242.png"));
}

}  // namespace
}  // namespace orlo::service
