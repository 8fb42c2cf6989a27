/*
 * Checks that each service call writes exactly one log line. The line carries the level, the
 * category, the method and a URL with its user information and query removed, the result code and
 * its meaning, the elapsed milliseconds, the number of attempts and the HTTP status. Nothing of
 * the request body appears. A LoopbackListener scripts its answers by connection index, and port 1
 * supplies the call that gets no answer.
 */
#include "service/ServiceCallLog.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DevServerProcess.h"
#include "FileLines.h"
#include "LoopbackListener.h"
#include "core/DiagnosticLog.h"
#include "service/RequestEnvelopes.h"

namespace orlo::service {
namespace {

using orlo::testing::LoopbackListener;

// Content-Length is taken from the body, so the client reads the whole answer.
std::string HttpAnswer(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

using orlo::testing::ReadLines;

// Every successful result counts as Succeeded. The second handler turns any refusal code into
// Rejected, and the third covers a call that gets no answer.
const AnswerHandlers kHandlers{
    [](const rapidjson::Value&) { return ResponseResult::Succeeded; },
    [](std::int32_t, const rapidjson::Value&) { return ResponseResult::Rejected; },
    [] { return ResponseResult::NoAnswer; }};

TEST(ServiceCallLogTest, OneLinePerCallWithCodeTimeAndAttemptsButNoContent) {
    orlo::testing::TemporaryDirectory directory;
    const auto path = directory.Path() / "calls.log";
    ASSERT_TRUE(core::StartDiagnosticLog({.filePath = path.string()}));

    // The index counts connections. Connection 0 gets an answer cut short (it promises 100 bytes
    // but sends 1), connection 1 gets a success, and later connections get code 7. So the plain
    // call needs 2 attempts, and the checked call, on connection 2, is rejected after 1.
    LoopbackListener server([](int socket, int index) {
        LoopbackListener::ReadRequest(socket);
        if (index == 0) {  // a cut answer costs an attempt
            LoopbackListener::Send(socket, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{");
        } else if (index == 1) {
            LoopbackListener::Send(socket, HttpAnswer(R"({"resultCode":1,"result":[]})"));
        } else {
            LoopbackListener::Send(socket, HttpAnswer(R"({"resultCode":7,"result":"refused"})"));
        }
    });
    // User information and a query never reach the log; neither does the request.
    const std::string url =
        "http://someone:pass-word@" + server.Url().substr(7) + "/Game/GameIdNames?k=v";
    EXPECT_EQ(SendPlainRequest(url, R"({"token":"tok-123456"})", kHandlers),
              ResponseResult::Succeeded);
    EXPECT_EQ(SendCheckedRequest(server.Url() + "/BoxExtension/Package", "{}", kHandlers),
              ResponseResult::Rejected);
    // Two attempts of at most 500 ms against a port with nothing listening keep this call short.
    // The log must show 2 attempts and HTTP 0.
    const TransferLimits quick{std::chrono::milliseconds(500), std::chrono::milliseconds(500), 2};
    EXPECT_EQ(SendPlainRequest("http://127.0.0.1:1/Game/GameIdNames", "{}", kHandlers, quick),
              ResponseResult::NoAnswer);
    core::StopDiagnosticLog();

    const std::vector<std::string> lines = ReadLines(path);
    // Exactly three lines: retries add no lines of their own.
    ASSERT_EQ(lines.size(), 3u);
    const std::string host = server.Url();
    EXPECT_NE(lines[0].find("[INFO][ClientRequest]["), std::string::npos) << lines[0];
    // host is server.Url(), which has no user information, so a match shows that the credentials
    // were stripped from the logged URL.
    EXPECT_NE(lines[0].find("]POST " + host + "/Game/GameIdNames: resultCode 1 (succeeded), "),
              std::string::npos)
        << lines[0];
    EXPECT_NE(lines[0].find(" ms, 2 attempts, HTTP 200"), std::string::npos) << lines[0];
    for (const char* hidden : {"someone", "pass-word", "k=v", "tok-123456", "jsondata"})
        EXPECT_EQ(lines[0].find(hidden), std::string::npos) << hidden;

    // Rejected and unanswered calls are logged as WARN, while the success above is INFO.
    EXPECT_NE(lines[1].find("[WARN][ClientRequest]"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("/BoxExtension/Package: resultCode 7 (rejected), "), std::string::npos)
        << lines[1];
    EXPECT_NE(lines[1].find(" ms, 1 attempt, HTTP 200"), std::string::npos) << lines[1];

    EXPECT_NE(lines[2].find("[WARN][ClientRequest]"), std::string::npos) << lines[2];
    EXPECT_NE(lines[2].find("http://127.0.0.1:1/Game/GameIdNames: resultCode none (no answer), "),
              std::string::npos)
        << lines[2];
    // Further text follows "HTTP 0, " on a call that got no answer.
    EXPECT_NE(lines[2].find(" ms, 2 attempts, HTTP 0, "), std::string::npos) << lines[2];
}

}  // namespace
}  // namespace orlo::service
