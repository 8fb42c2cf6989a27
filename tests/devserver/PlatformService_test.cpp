// The stand-in platform service over HTTP, checked with a plain HTTP client and the service's
// own wire rules rather than with the program's service client.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <string>

#include <httplib.h>
#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include "DevServerProcess.h"
#include "platform/DesCheck.h"

namespace orlo::devserver {
namespace {

using orlo::testing::DevServerProcess;
using orlo::testing::SharedDevServer;

// demo1234 as clients send it: its MD5 in lowercase hex.
constexpr const char* kDemoCredential = "6e5e58f45bda5be953e63b78503d02f3";

// Percent-encodes text for a form body. Letters, digits and "-_.~" pass through unchanged, a space
// becomes "+", and every other byte becomes "%" followed by two lowercase hex digits, so "{"
// becomes "%7b". Looping over unsigned char keeps bytes above 0x7F out of the negative range,
// which isalnum and the shifts would mishandle.
std::string FormEncode(const std::string& text) {
    static const char kDigits[] = "0123456789abcdef";
    std::string encoded;
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            encoded += static_cast<char>(c);
        } else if (c == ' ') {
            encoded += '+';
        } else {
            encoded += '%';
            // The high nibble is written first, then the low one. For '"' (0x22), c >> 4 is 2 and
            // c & 15 is 2, which gives "%22".
            encoded += kDigits[c >> 4];
            encoded += kDigits[c & 15];
        }
    }
    return encoded;
}

// One parsed reply. status stays 0 when the request never got an answer, and resultCode stays -1
// unless the body was a JSON object with an integer resultCode. A test comparing against a real
// code therefore fails rather than passing by accident.
struct Answer {
    int status = 0;
    int resultCode = -1;
    rapidjson::Document document;
    // Assumes the document is an object with a "result" member. PostBody only records a failed
    // expectation when "result" is missing, so callers check resultCode before reading it.
    const rapidjson::Value& Result() const { return document["result"]; }
};

class PlatformClient {
public:
    explicit PlatformClient(const DevServerProcess& server) : client_(server.PlatformUrl()) {}

    // Fills the Answer in stages and returns early at each one. A transport failure keeps every
    // default. A body that is not an object keeps only its status and is reported with the raw
    // text. Otherwise resultCode is read only when it is an integer.
    Answer PostBody(const std::string& path, const std::string& body) {
        Answer answer;
        const auto response = client_.Post(path, body, "application/x-www-form-urlencoded");
        if (!response)
            return answer;
        answer.status = response->status;
        answer.document.Parse(response->body.c_str());
        EXPECT_TRUE(answer.document.IsObject()) << path << ": " << response->body;
        if (!answer.document.IsObject())
            return answer;
        EXPECT_TRUE(answer.document.HasMember("result")) << response->body;
        if (answer.document.HasMember("resultCode") && answer.document["resultCode"].IsInt()) {
            answer.resultCode = answer.document["resultCode"].GetInt();
        }
        return answer;
    }

    // Sends the JSON as a single encoded "jsondata" field and adds no check value.
    Answer Plain(const std::string& path, const std::string& json) {
        return PostBody(path, "jsondata=" + FormEncode(json));
    }
    // The check value is computed over the encoded text, not over the JSON.
    // CheckedEnvelopeChecksTheEncodedText shows the service refuses the other choice.
    Answer Checked(const std::string& path, const std::string& json) {
        const std::string encoded = FormEncode(json);
        return PostBody(path, "jsondata=" + encoded + "&checkdata=" + DesEncryptToHex(encoded));
    }
    // Sign-in uses its own envelope: the fields are named "JsonData" and "CheckSum", and the check
    // value covers the raw JSON. The default machine credential is an encrypted object holding an
    // uppercase address, which the service accepts.
    Answer SignIn(const std::string& userName, const std::string& credential,
                  const std::string& mac = DesEncryptToHex("{\"mac\":\"00155D0A1B2C\"}")) {
        const std::string json = "{\"Code\":10001,\"ComeFrom\":2,\"UserId\":null,\"UserName\":\"" +
                                 userName + "\",\"Pwd\":\"" + credential +
                                 "\",\"Token\":null,\"Mac\":\"" + mac +
                                 "\",\"MsgCode\":null,\"TwoPwd\":null}";
        return PostBody("/Handler/Data.ashx",
                        "JsonData=" + FormEncode(json) + "&CheckSum=" + DesEncryptToHex(json));
    }
    // Signs in as the demo account and returns the UserId, which later requests send as their
    // token. If the code is not 1, it returns an empty string after recording a failure, so
    // GetString is never called on a refusal's string result.
    std::string SignedInToken() {
        const Answer answer = SignIn("demo", kDemoCredential);
        EXPECT_EQ(answer.resultCode, 1);
        return answer.resultCode == 1 ? answer.Result()["UserId"].GetString() : "";
    }

    // Gives raw access for tests that need status codes, headers, timeouts or bodies that are not
    // JSON.
    httplib::Client& Http() { return client_; }

private:
    httplib::Client client_;
};

TEST(PlatformServiceTest, DemoAccountSignsInAndGetsASessionToken) {
    PlatformClient client(SharedDevServer());
    const Answer answer = client.SignIn("demo", kDemoCredential);
    ASSERT_EQ(answer.resultCode, 1);
    const auto& result = answer.Result();
    EXPECT_STREQ(result["UserName"].GetString(), "demo");
    // The session id is expected to be 32 characters long. The account number is fixed at
    // 10000001.
    EXPECT_EQ(std::string(result["UserId"].GetString()).size(), 32u);
    EXPECT_TRUE(result["Token"].IsString());
    EXPECT_EQ(result["UserNumber"].GetInt64(), 10000001);
    // Each sign-in is a session of its own.
    EXPECT_STRNE(client.SignIn("demo", kDemoCredential).Result()["UserId"].GetString(),
                 result["UserId"].GetString());
}

// The account endpoint accepts the JSON either raw or form-encoded after "JsonData=", as long as
// CheckSum matches the JSON text. "Mac" here is an encrypted empty address.
TEST(PlatformServiceTest, AccountEnvelopeIsCheckedAndAcceptsTheUnencodedForm) {
    PlatformClient client(SharedDevServer());
    const std::string json = std::string("{\"Code\":10001,\"UserName\":\"demo\",\"Pwd\":\"") +
                             kDemoCredential + "\",\"Mac\":\"" + DesEncryptToHex("{\"mac\":\"\"}") +
                             "\"}";
    // JSON placed raw after "JsonData=", as older clients send it.
    EXPECT_EQ(client
                  .PostBody("/Handler/Data.ashx",
                            "JsonData=" + json + "&CheckSum=" + DesEncryptToHex(json))
                  .resultCode,
              1);
    // Adding a single space to the text before computing CheckSum makes the check disagree with
    // the JSON, which gives resultCode 3.
    EXPECT_EQ(client
                  .PostBody("/Handler/Data.ashx", "JsonData=" + FormEncode(json) +
                                                      "&CheckSum=" + DesEncryptToHex(json + " "))
                  .resultCode,
              3);
    // Leaving CheckSum out entirely makes the request malformed (code 4) rather than a mismatch
    // (code 3).
    EXPECT_EQ(client.PostBody("/Handler/Data.ashx", "JsonData=" + FormEncode(json)).resultCode, 4);
}

// Each Answer is built while the array initialises, so every request goes out in the listed order
// before any expectation runs.
TEST(PlatformServiceTest, SignInRefusals) {
    PlatformClient client(SharedDevServer());
    const struct {
        const char* what;
        Answer answer;
        int resultCode;
    } cases[] = {
        {"wrong password", client.SignIn("demo", "00000000000000000000000000000000"), 2},
        {"unknown account", client.SignIn("nobody", kDemoCredential), 2},
        {"credential not hex", client.SignIn("demo", kDemoCredential, "XYZ"), 6},
        {"credential of another text",
         client.SignIn("demo", kDemoCredential, DesEncryptToHex("{\"ip\":\"10.0.0.1\"}")), 6},
        {"address not hex",
         client.SignIn("demo", kDemoCredential, DesEncryptToHex("{\"mac\":\"zz\"}")), 6},
        {"address in lowercase",
         client.SignIn("demo", kDemoCredential, DesEncryptToHex("{\"mac\":\"00155d0a1b2c\"}")), 6},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.answer.resultCode, c.resultCode) << c.what;
        // A refusal carries a message string in "result" instead of an object.
        EXPECT_TRUE(c.answer.Result().IsString()) << c.what;
    }
    // A well-formed envelope with a correct check value, but whose Code is not the sign-in code,
    // gives resultCode 5.
    const std::string other = "{\"Code\":10002}";
    EXPECT_EQ(client
                  .PostBody("/Handler/Data.ashx",
                            "JsonData=" + FormEncode(other) + "&CheckSum=" + DesEncryptToHex(other))
                  .resultCode,
              5);
}

TEST(PlatformServiceTest, MalformedBodiesAreRefusedAndTheServiceStaysUp) {
    PlatformClient client(SharedDevServer());
    // The bodies are, in order: empty, a name without "=", bad or truncated escapes, unclosed
    // JSON, a JSON array, a repeated field, no jsondata field, a non-string token, a token that is
    // not valid UTF-8, control bytes (the length of 12 keeps the NUL), and 5000 empty pairs.
    const std::string bodies[] = {
        "",
        "jsondata",
        "jsondata=%zz",
        "jsondata=%7",
        "jsondata=%7b",
        "jsondata=%5b1%5d",
        "jsondata=%7b%7d&jsondata=%7b%7d",
        "token=abc",
        "jsondata=%7b%22token%22%3a5%7d",
        "jsondata=%7b%22token%22%3a%22%ff%fe%22%7d",
        std::string("jsondata=\0\x01\x02", 12),
        std::string(5000, '&'),
    };
    for (const auto& body : bodies) {
        const Answer answer = client.PostBody("/Game/GameIdNames", body);
        EXPECT_EQ(answer.status, 200) << body;
        EXPECT_EQ(answer.resultCode, 4) << body;
    }
    // An empty object on another path lacks the required fields, so it also gives code 4.
    EXPECT_EQ(client.PostBody("/BoxExtension/Package", "jsondata=%7b%7d").resultCode, 4);
    // A normal sign-in still succeeds after all these refusals, which shows the service kept
    // running.
    EXPECT_EQ(client.SignIn("demo", kDemoCredential).resultCode, 1);
}

// A body framed twice may end in two places: it is refused unread and the connection ends, so
// what follows the head is never taken for a request of its own.
TEST(PlatformServiceTest, RefusesABodyFramedBothChunkedAndByLength) {
    const std::string url = SharedDevServer().PlatformUrl();
    // ExchangeRaw is given host:port, taken from the URL after "//". The head declares both
    // Content-Length: 0 and chunked, and a complete GET follows it.
    const std::string answer = orlo::testing::ExchangeRaw(
        url.substr(url.find("//") + 2),
        "POST /Game/GameIdNames HTTP/1.1\r\nHost: x\r\n"
        "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 0\r\n"
        "Transfer-Encoding: chunked\r\n\r\n"
        "GET /guide/index.html HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(answer.rfind("HTTP/1.1 400", 0), 0u) << answer;
    // Searching for another status line from offset 1 shows that the trailing GET got no answer of
    // its own.
    EXPECT_EQ(answer.find("HTTP/1.1", 1), std::string::npos) << answer;
}

TEST(PlatformServiceTest, CheckedEnvelopeChecksTheEncodedText) {
    PlatformClient client(SharedDevServer());
    const std::string token = client.SignedInToken();
    const std::string json =
        "{\"appId\":1001,\"userToken\":\"" + token + "\",\"stsId\":3,\"dirType\":1}";
    // A check value over the encoded text is accepted.
    EXPECT_EQ(client.Checked("/CloudOss/GameSts", json).resultCode, 1);
    const std::string encoded = FormEncode(json);
    // A check value over the raw JSON differs from one over its encoding, because quotes, colons
    // and braces are escaped. It is refused with code 3.
    EXPECT_EQ(client
                  .PostBody("/CloudOss/GameSts",
                            "jsondata=" + encoded + "&checkdata=" + DesEncryptToHex(json))
                  .resultCode,
              3);
    EXPECT_EQ(client.Plain("/CloudOss/GameSts", json).resultCode, 4);  // no check value
    // The correct check value written in lowercase hex is also refused with code 3. This matches
    // the uppercase-only rule in CheckValueMatches.
    std::string lowercase = DesEncryptToHex(encoded);
    std::transform(lowercase.begin(), lowercase.end(), lowercase.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    EXPECT_EQ(
        client.PostBody("/CloudOss/GameSts", "jsondata=" + encoded + "&checkdata=" + lowercase)
            .resultCode,
        3);
}

// Bodies up to 1 MiB are read whatever their form; a larger one is refused before it is read.
TEST(PlatformServiceTest, FormBodiesUpToOneMebibyteAreRead) {
    PlatformClient client(SharedDevServer());
    const std::string token = client.SignedInToken();
    // About 1,000,000 bytes of padding plus the jsondata field stays under 1 MiB (1,048,576
    // bytes). The extra "padding" field does not stop the request from succeeding.
    const std::string padding(1000000, 'p');
    EXPECT_EQ(client
                  .PostBody("/Game/GameIdNames",
                            "jsondata=" + FormEncode("{\"token\":\"" + token + "\"}") +
                                "&padding=" + padding)
                  .resultCode,
              1);
    // (1 << 20) + 1 is 1,048,577 bytes, one byte over the limit. It gets HTTP 413 even though it
    // is not a valid form at all.
    const auto tooLarge = client.Http().Post("/Game/GameIdNames", std::string((1 << 20) + 1, 'p'),
                                             "application/x-www-form-urlencoded");
    ASSERT_TRUE(tooLarge);
    EXPECT_EQ(tooLarge->status, 413);
}

// Each request, plain or checked, carries the token "forged", which the service never issued, and
// must get resultCode 10. GameSts names its token field "userToken".
TEST(PlatformServiceTest, DeveloperRequestsNeedASessionToken) {
    PlatformClient client(SharedDevServer());
    const struct {
        const char* path;
        std::string json;
        bool checked;
    } requests[] = {
        {"/Game/GameIdNames", "{\"token\":\"forged\"}", false},
        {"/BoxExtension/Packages", "{\"appId\":1001,\"token\":\"forged\"}", false},
        {"/BoxExtension/AppVersion",
         "{\"appId\":1001,\"packageId\":5001,\"branch\":0,\"versionContent\":\"x\","
         "\"token\":\"forged\"}",
         false},
        {"/BoxExtension/AppVersiond", "{\"appVersionId\":801,\"token\":\"forged\"}", false},
        {"/BoxExtension/packaged", "{\"appId\":1001, \"packageId\":5003,\"token\":\"forged\"}",
         true},
        {"/BoxExtension/Package",
         "{\"appId\":1001,\"name\":\"n\",\"md5\":\"0123456789ABCDEF0123456789ABCDEF\","
         "\"size\":1, \"torrentFileName\":\"\",\"token\":\"forged\"}",
         true},
        {"/CloudOss/GameSts", "{\"appId\":1001,\"userToken\":\"forged\",\"stsId\":3,\"dirType\":1}",
         true},
    };
    for (const auto& request : requests) {
        const Answer answer = request.checked ? client.Checked(request.path, request.json)
                                              : client.Plain(request.path, request.json);
        EXPECT_EQ(answer.resultCode, 10) << request.path;
    }
}

TEST(PlatformServiceTest, StorageKeysAreIssuedForTheStorageService) {
    PlatformClient client(SharedDevServer());
    const std::string token = client.SignedInToken();
    const Answer answer =
        client.Checked("/CloudOss/GameSts", "{\"appId\":1002,\"userToken\":\"" + token +
                                                "\",\"stsId\":3,\"dirType\":1}");
    ASSERT_EQ(answer.resultCode, 1);
    const auto& result = answer.Result();
    // The access key id must begin with "STS.". The secret and the security token only need to be
    // longer than 20 characters.
    EXPECT_EQ(std::string(result["AccessKeyId"].GetString()).rfind("STS.", 0), 0u);
    EXPECT_GT(result["AccessKeySecret"].GetStringLength(), 20u);
    EXPECT_GT(result["SecurityToken"].GetStringLength(), 20u);
    // The endpoint must be the storage endpoint reported by this dev server process.
    EXPECT_STREQ(result["Endpoint"].GetString(), SharedDevServer().StorageEndpoint().c_str());
    EXPECT_STREQ(result["Bucket"].GetString(), "bucket-qv-game");
    EXPECT_EQ(result["Expiration"].GetStringLength(), 20u);  // 2024-01-01T00:00:00Z
}

TEST(PlatformServiceTest, GameInformationAndIcons) {
    PlatformClient client(SharedDevServer());
    const Answer answer = client.Plain("/Box/GameInfo", "{\"GameId\":1001}");
    ASSERT_EQ(answer.resultCode, 1);
    EXPECT_STREQ(answer.Result()["GameName"].GetString(), "星海远征");
    const std::string icon = answer.Result()["IconImage"].GetString();
    // The icon URL points back at the platform service itself.
    EXPECT_EQ(icon, SharedDevServer().PlatformUrl() + "/GameIcon/1001.png");
    // Asking for an unknown game id gives resultCode 18.
    EXPECT_EQ(client.Plain("/Box/GameInfo", "{\"GameId\":4242}").resultCode, 18);

    const auto png = client.Http().Get("/GameIcon/1001.png");
    ASSERT_TRUE(png);
    EXPECT_EQ(png->status, 200);
    EXPECT_EQ(png->get_header_value("Content-Type"), "image/png");
    // The first eight bytes are the PNG signature.
    EXPECT_EQ(png->body.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // Each game gets its own icon bytes. An unknown game gets 404.
    EXPECT_NE(client.Http().Get("/GameIcon/1002.png")->body, png->body);
    EXPECT_EQ(client.Http().Get("/GameIcon/4242.png")->status, 404);
}

// The two pages open from the login window. Each must be HTML served with a text/html content
// type.
TEST(PlatformServiceTest, WebPagesOfTheLoginWindow) {
    PlatformClient client(SharedDevServer());
    for (const char* path : {"/guide/index.html", "/ForgetPw/Index"}) {
        const auto page = client.Http().Get(path);
        ASSERT_TRUE(page) << path;
        EXPECT_EQ(page->status, 200) << path;
        EXPECT_NE(page->get_header_value("Content-Type").find("text/html"), std::string::npos);
        EXPECT_NE(page->body.find("<html"), std::string::npos);
    }
}

TEST(PlatformServiceTest, InjectedFaultsSlowOrRefuseAnswers) {
    // Uses its own server process rather than the shared one, so the faults set here stay on this
    // server.
    DevServerProcess server;
    PlatformClient client(server);
    const std::string token = client.SignedInToken();
    const std::string versionName = R"({"appId":1001,"branch":0,"token":")" + token + R"("})";
    // Asks for the next version name and expects success. It returns an empty string otherwise.
    const auto nextVersion = [&] {
        const Answer answer = client.Plain("/BoxExtension/AppVersionName", versionName);
        EXPECT_EQ(answer.resultCode, 1);
        return answer.resultCode == 1 ? std::string(answer.Result().GetString()) : "";
    };
    // Times any callable with steady_clock, which does not jump when the wall clock changes.
    const auto secondsOf = [](auto&& call) {
        const auto start = std::chrono::steady_clock::now();
        call();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };

    // Delays answers to paths matching "AppVersionName" by 0.6 s.
    server.SetPlatformFaults(R"({"delay": {"seconds": 0.6, "match": "AppVersionName"}})");
    EXPECT_GE(secondsOf(nextVersion), 0.6);
    EXPECT_LT(secondsOf(nextVersion), 0.5);  // counted: the next request is answered at once

    // A late answer belongs to a change that was made before the client stopped waiting.
    const std::string before = nextVersion();
    // The "late" fault holds the answer for 3 s. The 1 s read timeout makes the client give up, so
    // Post returns an empty result.
    server.SetPlatformFaults(R"({"late": {"seconds": 3, "match": "/BoxExtension/AppVersion"}})");
    client.Http().set_read_timeout(1, 0);
    EXPECT_FALSE(
        client.Http().Post("/BoxExtension/AppVersion",
                           "jsondata=" + FormEncode(R"({"appId":1001,"packageId":5001,"branch":0,)"
                                                    R"("versionContent":"late","token":")" +
                                                    token + R"("})"),
                           "application/x-www-form-urlencoded"));
    // Restores a long read timeout for the requests that follow.
    client.Http().set_read_timeout(30, 0);
    // The version name has moved on, which shows that the version posted before the timeout was
    // stored.
    EXPECT_NE(nextVersion(), before);

    const std::string games = "jsondata=" + FormEncode(R"({"token":")" + token + R"("})");
    const auto gameListStatus = [&] {
        const auto result =
            client.Http().Post("/Game/GameIdNames", games, "application/x-www-form-urlencoded");
        // A status of 0 stands for no response at all.
        return result ? result->status : 0;
    };
    // With "count": 2, the first two matching requests get 500 and the third gets the normal 200.
    server.SetPlatformFaults(R"({"status": {"code": 500, "count": 2, "match": "GameIdNames"}})");
    EXPECT_EQ(gameListStatus(), 500);
    EXPECT_EQ(gameListStatus(), 500);
    EXPECT_EQ(gameListStatus(), 200);

    // The same seed refuses the same requests of a sequence.
    const auto refusals = [&] {
        // Each run re-installs the fault with seed 42 and records 16 outcomes: 'x' for 503 and '.'
        // for anything else. It then clears the faults, so the next run starts the same sequence
        // again.
        server.SetPlatformFaults(
            R"({"random": {"statusRate": 0.5, "seed": 42, "match": "GameIdNames"}})");
        std::string seen;
        for (int i = 0; i < 16; ++i)
            seen += gameListStatus() == 503 ? 'x' : '.';
        server.ClearPlatformFaults();
        return seen;
    };
    const std::string first = refusals();
    // The pattern must contain both refusals and answers, otherwise comparing two runs would prove
    // nothing.
    EXPECT_NE(first.find('x'), std::string::npos);
    EXPECT_NE(first.find('.'), std::string::npos);
    EXPECT_EQ(refusals(), first);
    EXPECT_EQ(gameListStatus(), 200);

    // A fault whose "delay" is a number rather than an object is refused with 400.
    const auto refused =
        client.Http().Post("/_admin/faults", R"({"delay": 3})", "application/json");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);
}

TEST(PlatformServiceTest, CatalogueSurvivesARestartWithoutReseeding) {
    // Registered packages and the demo account's sessions persist in the data directory.
    orlo::testing::TemporaryDirectory data;
    std::string token;
    {
        // Both processes share the same data directory. The first one lives in this block, so it
        // stops before the second one starts.
        DevServerProcess server({"--data-dir", data.Path().string()});
        PlatformClient client(server);
        token = client.SignedInToken();
        // Writes the package bytes for app 1004 and returns their md5, which the registration
        // below must quote.
        const std::string md5 = server.StorePackageFile(1004, "kept bytes");
        EXPECT_EQ(
            client
                .Checked("/BoxExtension/Package",
                         "{\"appId\":1004,\"name\":\"kept\",\"md5\":\"" + md5 +
                             "\",\"size\":0, \"torrentFileName\":\"\",\"token\":\"" + token + "\"}")
                .resultCode,
            1);
    }
    DevServerProcess server({"--data-dir", data.Path().string()});
    PlatformClient client(server);
    const Answer packages =
        client.Plain("/BoxExtension/Packages", "{\"appId\":1004,\"token\":\"" + token + "\"}");
    ASSERT_EQ(packages.resultCode, 1);
    ASSERT_EQ(packages.Result().Size(), 1u);
    EXPECT_STREQ(packages.Result()[0]["packageName"].GetString(), "kept");
    // A token issued by the first process is still accepted by the second. The demo account lists
    // four games.
    const Answer games = client.Plain("/Game/GameIdNames", "{\"token\":\"" + token + "\"}");
    EXPECT_EQ(games.Result().Size(), 4u);
}

}  // namespace
}  // namespace orlo::devserver
