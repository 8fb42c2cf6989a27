// The stand-in object store over HTTP, checked with requests built by hand rather than by the
// storage client, so a fault shared by both cannot hide.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include "DevServerProcess.h"

namespace orlo::devserver {
namespace {

constexpr const char* kKeyId = "test-key-id";
constexpr std::int64_t kFixedTime = 1709114400;  // Wed, 28 Feb 2024 10:00:00 GMT
constexpr const char* kFixedDate = "Wed, 28 Feb 2024 10:00:00 GMT";
// printf 'PUT\n\ntext/plain\nWed, 28 Feb 2024 10:00:00 GMT\n/bucket-qv-game/known.txt' |
//   openssl dgst -sha1 -hmac test-key-secret -binary | base64
constexpr const char* kKnownSignature = "ZbXS1KejI4oC4vSJtEcBahSTQVk=";

class StorageServiceTest : public ::testing::Test {
protected:
    testing::DevServerProcess server{{"--storage-key", "test-key-id:test-key-secret"}};
    httplib::Client http{"http://" + server.StorageEndpoint()};

    // Puts the server clock at the fixed date the known signature was made for.
    void FreezeServerClockAtFixedDate() {
        const std::int64_t skew = kFixedTime - static_cast<std::int64_t>(std::time(nullptr));
        const auto result =
            http.Post("/_admin/faults", "{\"clockSkewSeconds\":" + std::to_string(skew) + "}",
                      "application/json");
        ASSERT_TRUE(result);
        ASSERT_EQ(result->status, 200);
    }

    httplib::Result PutKnown(const std::string& signature, const std::string& date = kFixedDate) {
        const httplib::Headers headers{
            {"Date", date}, {"Authorization", std::string("OSS ") + kKeyId + ":" + signature}};
        return http.Put("/bucket-qv-game/known.txt", headers, "hello", "text/plain");
    }
};

std::string ElementText(const std::string& document, const std::string& name) {
    const auto start = document.find("<" + name + ">");
    const auto end = document.find("</" + name + ">");
    if (start == std::string::npos || end == std::string::npos)
        return {};
    return document.substr(start + name.size() + 2, end - start - name.size() - 2);
}

TEST_F(StorageServiceTest, AcceptsAnIndependentlyComputedSignature) {
    FreezeServerClockAtFixedDate();
    const auto result = PutKnown(kKnownSignature);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200) << result->body;
    EXPECT_FALSE(result->get_header_value("x-oss-request-id").empty());
    // CRC-64/XZ of "hello" and its MD5, as any implementation computes them.
    EXPECT_EQ(result->get_header_value("x-oss-hash-crc64ecma"), "11177612005948864433");
    EXPECT_EQ(result->get_header_value("ETag"), "\"5D41402ABC4B2A76B9719D911017C592\"");
}

// The declared length alone decides: the store answers before a byte of the body arrives.
TEST_F(StorageServiceTest, RefusesABodyDeclaredLargerThanTheStoreTakes) {
    FreezeServerClockAtFixedDate();
    const std::string endpoint = server.StorageEndpoint();
    const int port = std::stoi(endpoint.substr(endpoint.find(':') + 1));
    const int socketFd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(socketFd, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const timeval receiveLimit{.tv_sec = 5, .tv_usec = 0};  // a store that waits for the body fails
    ::setsockopt(socketFd, SOL_SOCKET, SO_RCVTIMEO, &receiveLimit, sizeof receiveLimit);
    ASSERT_EQ(::connect(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string request = std::string("PUT /bucket-qv-game/known.txt HTTP/1.1\r\n") +
                                "Host: " + endpoint + "\r\nDate: " + kFixedDate +
                                "\r\nAuthorization: OSS " + kKeyId + ":" + kKnownSignature +
                                "\r\nContent-Type: text/plain\r\n"
                                "Content-Length: 6000000000\r\n\r\n";
    ASSERT_EQ(::send(socketFd, request.data(), request.size(), 0),
              static_cast<ssize_t>(request.size()));
    std::string answer;
    char buffer[4096];
    while (answer.find("</Error>") == std::string::npos) {
        const ssize_t got = ::recv(socketFd, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        answer.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(socketFd);
    EXPECT_EQ(answer.rfind("HTTP/1.1 400", 0), 0u) << answer;
    EXPECT_EQ(ElementText(answer, "Code"), "EntityTooLarge");
}

TEST_F(StorageServiceTest, RefusesBadSignaturesMissingAuthorizationAndSkewedDates) {
    FreezeServerClockAtFixedDate();
    const auto forged = PutKnown("ZbXS1KejI4oC4vSJtEcBahSTQVK=");
    ASSERT_TRUE(forged);
    EXPECT_EQ(forged->status, 403);
    EXPECT_EQ(ElementText(forged->body, "Code"), "SignatureDoesNotMatch");

    const auto anonymous = http.Put("/bucket-qv-game/known.txt", "hello", "text/plain");
    ASSERT_TRUE(anonymous);
    EXPECT_EQ(anonymous->status, 403);
    EXPECT_EQ(ElementText(anonymous->body, "Code"), "AccessDenied");

    const auto late = PutKnown(kKnownSignature, "Wed, 28 Feb 2024 10:16:00 GMT");
    ASSERT_TRUE(late);
    EXPECT_EQ(late->status, 403);
    EXPECT_EQ(ElementText(late->body, "Code"), "RequestTimeTooSkewed");
    EXPECT_EQ(ElementText(late->body, "ServerTime").substr(0, 16), "2024-02-28T10:00");
    EXPECT_FALSE(ElementText(late->body, "RequestId").empty());
}

TEST_F(StorageServiceTest, SinkReadsAndDropsAnyBody) {
    const std::string body(3 << 20, 'z');
    const auto result = http.Put("/_sink/anything", body, "application/octet-stream");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->body, std::to_string(body.size()) + "\n");
}

TEST_F(StorageServiceTest, AdminRejectsFaultsItCannotRead) {
    const auto result = http.Post("/_admin/faults", "{\"status\": 3}", "application/json");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 400);
}

}  // namespace
}  // namespace orlo::devserver
