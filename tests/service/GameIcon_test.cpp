/*
 * Tests DownloadToFile and the game icon helpers against the shared dev server and
 * LoopbackListener servers. DownloadToFile must write a binary body in full with a final progress
 * of 1. It must leave no file when the source is missing, unreachable, silent, too large, local,
 * or of another scheme. RequestGameIconAddress gives a game's icon address under a service URL,
 * and FetchGameIcon stores the icon as <id>.png in a folder, returning the path or an empty
 * string.
 */
#include "service/GameIcon.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "DevServerProcess.h"
#include "LoopbackListener.h"
#include "service/DownloadToFile.h"

namespace orlo::service {
namespace {

using orlo::testing::LoopbackListener;
using orlo::testing::SharedDevServer;
using orlo::testing::TemporaryDirectory;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The eight-byte PNG file signature, compared with the start of each downloaded icon.
const std::string kPngSignature("\x89PNG\r\n\x1a\n", 8);

std::string HttpAnswer(const std::string& head, const std::string& body) {
    // head holds header lines, each ending in CRLF. With no Content-Length, the body ends when the
    // connection closes.
    return "HTTP/1.1 200 OK\r\n" + head + "Connection: close\r\n\r\n" + body;
}

TEST(DownloadToFileTest, WritesTheWholeBinaryBodyAndReportsProgress) {
    TemporaryDirectory folder;
    const auto path = folder.Path() / "icon.png";
    float lastFraction = -1;
    DownloadToFile(SharedDevServer().PlatformUrl() + "/GameIcon/1001.png", path.string(),
                   [&](float fraction) { lastFraction = fraction; });
    const std::string content = ReadFile(path);
    ASSERT_GT(content.size(), 1000u);  // holds NUL bytes: written in full, not as a C string
    EXPECT_EQ(content.substr(0, 8), kPngSignature);
    // The last progress report must cover the whole transfer, 1.0.
    EXPECT_FLOAT_EQ(lastFraction, 1.0f);
}

TEST(DownloadToFileTest, FailedDownloadsLeaveNoFile) {
    TemporaryDirectory folder;
    const auto missing = folder.Path() / "missing.png";
    // An id the dev server has no icon for, and then a closed port, must both leave no file.
    DownloadToFile(SharedDevServer().PlatformUrl() + "/GameIcon/424242.png", missing.string());
    EXPECT_FALSE(std::filesystem::exists(missing));
    const auto unreachable = folder.Path() / "unreachable.png";
    DownloadToFile("http://127.0.0.1:1/icon.png", unreachable.string());
    EXPECT_FALSE(std::filesystem::exists(unreachable));
}

TEST(DownloadToFileTest, SilentHugeOrLocalSourcesLeaveNoFile) {
    TemporaryDirectory folder;
    const auto local = folder.Path() / "local.png";
    std::ofstream(local) << "not for the network";
    // Connect timeout 2000 ms, transfer timeout 300 ms, and at most 1000 body bytes, so both
    // 5000-byte bodies exceed the limit.
    const DownloadLimits limits{std::chrono::milliseconds(2000), std::chrono::milliseconds(300),
                                1000};
    const std::string big(5000, 'x');
    LoopbackListener silent([](int socket, int) {
        LoopbackListener::ReadRequest(socket);
        char byte;
        ::recv(socket, &byte, 1, 0);  // until the client hangs up
    });
    LoopbackListener announcedTooBig([&](int socket, int) {
        LoopbackListener::ReadRequest(socket);
        LoopbackListener::Send(socket, HttpAnswer("Content-Length: 5000\r\n", big));
    });
    LoopbackListener unannouncedTooBig([&](int socket, int) {
        LoopbackListener::ReadRequest(socket);
        LoopbackListener::Send(socket, HttpAnswer("", big));
    });
    // File URLs are refused whatever the case of their scheme, as is ftp. The 3 s bound shows each
    // case ends at once or by the 300 ms limit.
    const std::pair<const char*, std::string> cases[] = {
        {"silent", silent.Url() + "/a.png"},
        {"announced too big", announcedTooBig.Url() + "/a.png"},
        {"too big without a length", unannouncedTooBig.Url() + "/a.png"},
        {"local file", "file://" + local.string()},
        {"local file, other case", "FILE://" + local.string()},
        {"other scheme", "ftp://127.0.0.1:1/a.png"},
    };
    for (const auto& [name, url] : cases) {
        // The same target is reused; since no case may create it, each check stands on its own.
        const auto target = folder.Path() / "icon.png";
        const auto started = std::chrono::steady_clock::now();
        DownloadToFile(url, target.string(), {}, limits);
        EXPECT_FALSE(std::filesystem::exists(target)) << name;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3)) << name;
    }
}

TEST(GameIconTest, GameInformationNamesTheIconAddress) {
    const std::string url = SharedDevServer().PlatformUrl();
    // The address is built under the given service URL; an unknown id or an unreachable service
    // gives an empty string.
    EXPECT_EQ(RequestGameIconAddress(url, 1001), url + "/GameIcon/1001.png");
    EXPECT_EQ(RequestGameIconAddress(url, 424242), "");
    EXPECT_EQ(RequestGameIconAddress("http://127.0.0.1:1", 1001), "");
}

TEST(GameIconTest, FetchStoresTheIconUnderTheGameId) {
    TemporaryDirectory folder;
    // The GameIcon folder does not exist yet, so FetchGameIcon must create it before storing
    // 1002.png.
    const std::string iconFolder = (folder.Path() / "GameIcon").string() + "/";
    const std::string url = SharedDevServer().PlatformUrl();
    const std::string path = FetchGameIcon(url, 1002, iconFolder);
    EXPECT_EQ(path, iconFolder + "1002.png");
    EXPECT_EQ(ReadFile(path).substr(0, 8), kPngSignature);
    EXPECT_EQ(FetchGameIcon(url, 424242, iconFolder), "");
    EXPECT_FALSE(std::filesystem::exists(iconFolder + "424242.png"));
}

TEST(GameIconTest, AnIconAddressOfALocalFileIsNotFetched) {
    TemporaryDirectory folder;
    const auto local = folder.Path() / "private.png";
    std::ofstream(local) << "private";
    // The fake service gives an IconImage pointing at a local file, which must not be fetched.
    // is_empty needs the icon folder to exist, so it is created even though nothing is stored.
    const std::string json =
        R"({"resultCode":1,"result":{"IconImage":"file://)" + local.string() + R"("}})";
    LoopbackListener service([&](int socket, int) {
        LoopbackListener::ReadRequest(socket);
        LoopbackListener::Send(
            socket, HttpAnswer("Content-Length: " + std::to_string(json.size()) + "\r\n", json));
    });
    const std::string iconFolder = (folder.Path() / "GameIcon").string() + "/";
    EXPECT_EQ(FetchGameIcon(service.Url(), 7, iconFolder), "");
    EXPECT_TRUE(std::filesystem::is_empty(iconFolder));
}

}  // namespace
}  // namespace orlo::service
