// The stand-in object store over HTTP, checked with requests built by hand rather than by the
// storage client, so a fault shared by both cannot hide.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "DevServerProcess.h"
#include "service/MachineIdentity.h"
#include "service/PasswordCredential.h"
#include "service/ServiceClient.h"
#include "storage/HttpDate.h"

namespace orlo::devserver {
namespace {

// Same id as the one the fixture passes to the server in "--storage-key", so every request signed
// here names a key the store knows.
constexpr const char* kKeyId = "test-key-id";
constexpr std::int64_t kFixedTime = 1709114400;  // Wed, 28 Feb 2024 10:00:00 GMT
constexpr const char* kFixedDate = "Wed, 28 Feb 2024 10:00:00 GMT";
// printf 'PUT\n\ntext/plain\nWed, 28 Feb 2024 10:00:00 GMT\n/bucket-qv-game/known.txt' |
//   openssl dgst -sha1 -hmac test-key-secret -binary | base64
constexpr const char* kKnownSignature = "ZbXS1KejI4oC4vSJtEcBahSTQVk=";

// The version-1 signature of a request, computed here from the protocol.
std::string Signature(const std::string& canonical, const std::string& secret) {
    // HMAC-SHA1 writes 20 bytes, which fit in EVP_MAX_MD_SIZE; `length` receives the real count.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha1(), secret.data(), static_cast<int>(secret.size()),
         reinterpret_cast<const unsigned char*>(canonical.data()), canonical.size(), digest,
         &length);
    // Base64 takes 4 characters per 3 bytes, rounded up, and EVP_EncodeBlock also writes a
    // trailing NUL. For 20 bytes that is 4 * 7 + 1 = 29 bytes of room. The call returns 28, so the
    // resize drops the NUL.
    std::string text(4 * ((length + 2) / 3) + 1, '\0');
    text.resize(static_cast<std::size_t>(
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), digest, length)));
    return text;
}

// A storage key and where requests signed with it go.
struct SigningKey {
    std::string id;
    std::string secret;
    std::string securityToken;  // empty for a long-term key
};

// A request signed with `key`; "Content-MD5" and "Content-Type" go in when given.
httplib::Result SignedRequest(httplib::Client& http, const std::string& method,
                              const std::string& resource, const SigningKey& key,
                              const std::string& date, const std::string& body = {},
                              const std::string& contentMd5 = {}) {
    // A body is always sent as "application/zip" and a bodiless request has an empty type. The
    // same string is signed and sent, so the signed line and the header always agree.
    const std::string contentType = body.empty() ? "" : "application/zip";
    // The order is method, Content-MD5, Content-Type and date, each on its own line. Token headers
    // come next and the resource comes last. A change of order gives a signature the store
    // refuses.
    std::string canonical = method + "\n" + contentMd5 + "\n" + contentType + "\n" + date + "\n";
    httplib::Headers headers{{"Date", date}};
    if (!key.securityToken.empty()) {
        // The token is both signed and sent. A test that clears it drops the header and the signed
        // line together.
        canonical += "x-oss-security-token:" + key.securityToken + "\n";
        headers.emplace("x-oss-security-token", key.securityToken);
    }
    if (!contentMd5.empty())
        headers.emplace("Content-MD5", contentMd5);
    // The resource, query included ("?uploads"), ends the signed text.
    headers.emplace("Authorization",
                    "OSS " + key.id + ":" + Signature(canonical + resource, key.secret));
    if (method == "PUT")
        return http.Put(resource, headers, body, contentType.c_str());
    if (method == "POST")
        return http.Post(resource, headers, body, contentType.c_str());
    // Any method other than PUT or POST is sent as a GET.
    return http.Get(resource, headers);
}

class StorageServiceTest : public ::testing::Test {
protected:
    // Each test builds a fresh fixture and so a fresh server. A clock skew set in one test
    // therefore never reaches another.
    testing::DevServerProcess server{{"--storage-key", "test-key-id:test-key-secret"}};
    httplib::Client http{"http://" + server.StorageEndpoint()};

    // Puts the server clock at the fixed date the known signature was made for.
    void FreezeServerClockAtFixedDate() {
        // The server clock runs `skew` seconds off its real time. For example, at a real time of
        // 1709118000 the skew is -3600, and the server reads 1709114400, the fixed date.
        const std::int64_t skew = kFixedTime - static_cast<std::int64_t>(std::time(nullptr));
        const auto result =
            http.Post("/_admin/faults", "{\"clockSkewSeconds\":" + std::to_string(skew) + "}",
                      "application/json");
        ASSERT_TRUE(result);
        ASSERT_EQ(result->status, 200);
    }

    // The fixed body "hello", type "text/plain", key and resource are exactly what kKnownSignature
    // was computed over. A change to any of them breaks every test that uses the known signature.
    httplib::Result PutKnown(const std::string& signature, const std::string& date = kFixedDate) {
        const httplib::Headers headers{
            {"Date", date}, {"Authorization", std::string("OSS ") + kKeyId + ":" + signature}};
        return http.Put("/bucket-qv-game/known.txt", headers, "hello", "text/plain");
    }
};

// Returns the text between the first opening and the first closing tag of `name`, or an empty
// string when either tag is missing.
std::string ElementText(const std::string& document, const std::string& name) {
    const auto start = document.find("<" + name + ">");
    const auto end = document.find("</" + name + ">");
    if (start == std::string::npos || end == std::string::npos)
        return {};
    // This skips the opening tag itself. For "Code" that is 4 + 2 = 6 characters, so
    // "<Code>Ab</Code>" at position 0 gives position 6 and length 8 - 0 - 6 = 2, which is "Ab".
    return document.substr(start + name.size() + 2, end - start - name.size() - 2);
}

TEST_F(StorageServiceTest, AcceptsAnIndependentlyComputedSignature) {
    // The known signature is only valid against a server that believes it is the fixed date.
    FreezeServerClockAtFixedDate();
    const auto result = PutKnown(kKnownSignature);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200) << result->body;
    // Every answer carries a request id; this test only checks that one is present.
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
    // A raw socket is used because httplib would try to send all six billion declared bytes. Here
    // only the head goes out.
    const int socketFd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(socketFd, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const timeval receiveLimit{.tv_sec = 5, .tv_usec = 0};  // a store that waits for the body fails
    ::setsockopt(socketFd, SOL_SOCKET, SO_RCVTIMEO, &receiveLimit, sizeof receiveLimit);
    ASSERT_EQ(::connect(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The declared length is over four billion, past what a 32-bit count can hold, while no body
    // byte is ever sent.
    const std::string request = std::string("PUT /bucket-qv-game/known.txt HTTP/1.1\r\n") +
                                "Host: " + endpoint + "\r\nDate: " + kFixedDate +
                                "\r\nAuthorization: OSS " + kKeyId + ":" + kKnownSignature +
                                "\r\nContent-Type: text/plain\r\n"
                                "Content-Length: 6000000000\r\n\r\n";
    ASSERT_EQ(::send(socketFd, request.data(), request.size(), 0),
              static_cast<ssize_t>(request.size()));
    std::string answer;
    char buffer[4096];
    // The loop reads until the closing tag of the XML error arrives, or until recv returns 0 or
    // fails. With SO_RCVTIMEO set, a silent store ends the loop after 5 seconds.
    while (answer.find("</Error>") == std::string::npos) {
        const ssize_t got = ::recv(socketFd, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        answer.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(socketFd);
    // A match by rfind at position 0 means the answer starts with this status line.
    EXPECT_EQ(answer.rfind("HTTP/1.1 400", 0), 0u) << answer;
    EXPECT_EQ(ElementText(answer, "Code"), "EntityTooLarge");
}

TEST_F(StorageServiceTest, RefusesBadSignaturesMissingAuthorizationAndSkewedDates) {
    FreezeServerClockAtFixedDate();
    // Only the last character before the padding differs from the known signature, so the date and
    // key are otherwise valid.
    const auto forged = PutKnown("ZbXS1KejI4oC4vSJtEcBahSTQVK=");
    ASSERT_TRUE(forged);
    EXPECT_EQ(forged->status, 403);
    EXPECT_EQ(ElementText(forged->body, "Code"), "SignatureDoesNotMatch");

    // No Date and no Authorization are sent, which is answered with AccessDenied rather than a
    // signature fault.
    const auto anonymous = http.Put("/bucket-qv-game/known.txt", "hello", "text/plain");
    ASSERT_TRUE(anonymous);
    EXPECT_EQ(anonymous->status, 403);
    EXPECT_EQ(ElementText(anonymous->body, "Code"), "AccessDenied");

    // The signature is the right one, but its date is 16 minutes past the frozen clock, beyond
    // what the store accepts.
    const auto late = PutKnown(kKnownSignature, "Wed, 28 Feb 2024 10:16:00 GMT");
    ASSERT_TRUE(late);
    EXPECT_EQ(late->status, 403);
    EXPECT_EQ(ElementText(late->body, "Code"), "RequestTimeTooSkewed");
    // ServerTime shows the store's frozen clock in ISO form, so its first 16 characters pin the
    // date to the minute.
    EXPECT_EQ(ElementText(late->body, "ServerTime").substr(0, 16), "2024-02-28T10:00");
    EXPECT_FALSE(ElementText(late->body, "RequestId").empty());
}

TEST_F(StorageServiceTest, RefusesDatesThatAreNotRfc1123) {
    FreezeServerClockAtFixedDate();
    // Each date is refused in turn: a wrong weekday, a zone other than GMT, a numeric zone, dashes
    // and ISO 8601.
    for (const char* date : {"Thu, 28 Feb 2024 10:00:00 GMT", "Wed, 28 Feb 2024 10:00:00 UTC",
                             "Wed, 28 Feb 2024 10:00:00 +0000", "Wed, 28-Feb-2024 10:00:00 GMT",
                             "2024-02-28T10:00:00Z"}) {
        const auto result = PutKnown(kKnownSignature, date);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 403) << date;
        // Each date also changes the signed text, yet the expected code is AccessDenied, not
        // SignatureDoesNotMatch.
        EXPECT_EQ(ElementText(result->body, "Code"), "AccessDenied") << date;
    }
}

// Content-MD5 is signed, so each value needs a signature of its own.
TEST_F(StorageServiceTest, ChecksTheContentMd5OfABodyThatHasOne) {
    FreezeServerClockAtFixedDate();
    const SigningKey key{kKeyId, "test-key-secret", ""};
    const struct {
        const char* contentMd5;
        int status;
        const char* code;
    } cases[] = {
        {"XUFAKrxLKna5cZ2REBfFkg==", 200, ""},                       // MD5 of "hello"
        {"1B2M2Y8AsgTpgAmY7PhCfg==", 400, "InvalidDigest"},          // MD5 of nothing
        {"5d41402abc4b2a76b9719d911017c592", 400, "InvalidDigest"},  // hex, not Base64
    };
    // Each case signs its own Content-MD5, so a refusal can only come from the digest check.
    for (const auto& c : cases) {
        const auto result = SignedRequest(http, "PUT", "/bucket-qv-game/md5.txt", key, kFixedDate,
                                          "hello", c.contentMd5);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.status) << c.contentMd5 << result->body;
        EXPECT_EQ(ElementText(result->body, "Code"), c.code) << c.contentMd5;
    }
}

// The store has the platform's bucket from its start; nothing a client sends makes another.
TEST_F(StorageServiceTest, NoRequestMakesABucket) {
    FreezeServerClockAtFixedDate();
    const SigningKey key{kKeyId, "test-key-secret", ""};
    // A second round shows the first refused PUT and multipart start left nothing behind that lets
    // the next one through.
    for (int i = 0; i < 2; ++i) {
        const auto put =
            SignedRequest(http, "PUT", "/other-bucket/k.zip", key, kFixedDate, "bytes");
        ASSERT_TRUE(put);
        EXPECT_EQ(put->status, 404);
        EXPECT_EQ(ElementText(put->body, "Code"), "NoSuchBucket");
        const auto initiate =
            SignedRequest(http, "POST", "/other-bucket/k.zip?uploads", key, kFixedDate);
        ASSERT_TRUE(initiate);
        EXPECT_EQ(ElementText(initiate->body, "Code"), "NoSuchBucket");
    }
    // The bucket must also be absent on disk, not only from the answers.
    EXPECT_FALSE(
        std::filesystem::exists(server.DataDirectory() / "storage" / "buckets" / "other-bucket"));
}

// A body framed twice may end in two places: it is refused unread and the connection ends, so
// what follows the head is never taken for a request of its own.
TEST_F(StorageServiceTest, RefusesABodyFramedBothChunkedAndByLength) {
    // The PUT declares both a zero length and chunked framing, and a GET for the admin log follows
    // its head on the same connection.
    const std::string answer = orlo::testing::ExchangeRaw(
        server.StorageEndpoint(),
        std::string("PUT /bucket-qv-game/known.txt HTTP/1.1\r\nHost: x\r\nDate: ") + kFixedDate +
            "\r\nAuthorization: OSS " + kKeyId + ":" + kKnownSignature +
            "\r\nContent-Type: text/plain\r\nContent-Length: 0\r\n"
            "Transfer-Encoding: chunked\r\n\r\n"
            "GET /_admin/requests HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(answer.rfind("HTTP/1.1 400", 0), 0u) << answer;
    EXPECT_EQ(ElementText(answer, "Code"), "InvalidRequest");
    // A second status line would mean the trailing GET had been answered as a request of its own.
    EXPECT_EQ(answer.find("HTTP/1.1", 1), std::string::npos) << answer;
}

// Keys the platform issues work in its bucket, under the folder of their game, while they last.
class TemporaryKeyTest : public StorageServiceTest {
protected:
    // A key of account "other" for its game 2001.
    SigningKey OtherAccountKey() {
        // The client signs in with a password and a machine credential, then asks the platform for
        // storage keys for game 2001.
        service::ServiceClient client({server.PlatformUrl(), server.PlatformUrl(), [] {
                                           return service::MakeMachineCredential("00155D0A1B2C");
                                       }});
        service::DeveloperSession session;
        std::string errorText;
        EXPECT_EQ(client.SignIn("other", service::MakePasswordCredential("other1234"), session,
                                errorText),
                  service::ResponseResult::Succeeded);
        service::StorageCredentials credentials;
        EXPECT_EQ(client.GetStorageCredentials(2001, session.userId, 3, 1, credentials),
                  service::ResponseResult::Succeeded);
        return {credentials.accessKeyId, credentials.accessKeySecret, credentials.securityToken};
    }

    // When no answer came, EXPECT_TRUE records the failure and "no answer" is returned, so the
    // caller's comparison fails too, without a crash.
    std::string Code(const httplib::Result& result) {
        EXPECT_TRUE(result);
        return result ? ElementText(result->body, "Code") : "no answer";
    }
};

TEST_F(TemporaryKeyTest, WorkOnlyUnderTheirGamesFolderInThePlatformsBucket) {
    const SigningKey key = OtherAccountKey();
    // No clock is frozen here, so requests carry the real current time.
    const std::string now = FormatHttpDate(std::time(nullptr));
    // An empty code means the answer held no XML error.
    EXPECT_EQ(Code(SignedRequest(http, "PUT", "/bucket-qv-game/2001/app/own.zip", key, now, "x")),
              "");
    // The paths are another game's folder, the game folder name itself, a folder that only starts
    // with "2001", and another bucket.
    for (const char* resource : {"/bucket-qv-game/1001/app/1001_stolen.zip", "/bucket-qv-game/2001",
                                 "/bucket-qv-game/20010/a", "/other-bucket/2001/app/own.zip"}) {
        EXPECT_EQ(Code(SignedRequest(http, "PUT", resource, key, now, "x")), "AccessDenied")
            << resource;
    }
    // Starting a multipart upload is bound by the same folder rule as a PUT.
    EXPECT_EQ(Code(SignedRequest(http, "POST", "/bucket-qv-game/1001/app/x.zip?uploads", key, now)),
              "AccessDenied");
}

TEST_F(TemporaryKeyTest, AreRefusedWithAnotherTokenAndOnceExpired) {
    SigningKey key = OtherAccountKey();
    const std::int64_t now = std::time(nullptr);
    const std::string resource = "/bucket-qv-game/2001/app/k.zip";
    SigningKey wrongToken = key;
    // The token keeps its form but is not the one issued with the key.
    wrongToken.securityToken += "0";
    EXPECT_EQ(Code(SignedRequest(http, "PUT", resource, wrongToken, FormatHttpDate(now), "x")),
              "InvalidAccessKeyId");
    SigningKey noToken = key;
    // Clearing the token sends the temporary key like a long-term one, with no token header or
    // signed token line.
    noToken.securityToken.clear();
    EXPECT_EQ(Code(SignedRequest(http, "PUT", resource, noToken, FormatHttpDate(now), "x")),
              "InvalidAccessKeyId");

    // Two hours on, past the key's hour of life; the request's date keeps pace with the clock.
    const auto skewed =
        http.Post("/_admin/faults", "{\"clockSkewSeconds\":7200}", "application/json");
    ASSERT_TRUE(skewed);
    // Dating the request at now + 7200 matches the skewed clock. The refusal is therefore for the
    // token's age, not for a skewed date.
    EXPECT_EQ(Code(SignedRequest(http, "PUT", resource, key, FormatHttpDate(now + 7200), "x")),
              "SecurityTokenExpired");
}

TEST_F(StorageServiceTest, SinkReadsAndDropsAnyBody) {
    // 3 << 20 is 3145728 bytes.
    const std::string body(3 << 20, 'z');
    const auto result = http.Put("/_sink/anything", body, "application/octet-stream");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    // The sink answers with the byte count it read, then a newline: "3145728\n".
    EXPECT_EQ(result->body, std::to_string(body.size()) + "\n");
}

TEST_F(StorageServiceTest, AdminRejectsFaultsItCannotRead) {
    // "status" is not a fault the admin reads, so the whole request is refused.
    const auto result = http.Post("/_admin/faults", "{\"status\": 3}", "application/json");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 400);
}

}  // namespace
}  // namespace orlo::devserver
