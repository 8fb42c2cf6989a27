/*
 * Tests ClientRequest::Post and SendPlainRequest against LoopbackListener servers. It covers the
 * request's shape, cutting the answer at a NUL, the answer size limit, retries after partial or
 * silent transfers, and the kind LastTransferFailure reports afterwards. TransferLimits sets the
 * connect and transfer timeouts, the number of attempts, and whether a delivered request may be
 * sent again. One slow test runs the default limits against a silent server.
 */
#include "service/ClientRequest.h"

#include <chrono>

#include <sys/socket.h>

#include <gtest/gtest.h>

#include "LoopbackListener.h"
#include "service/RequestEnvelopes.h"

namespace orlo::service {
namespace {

using orlo::testing::LoopbackListener;
using Clock = std::chrono::steady_clock;

// Reads until the client hangs up, answering nothing.
void StaySilent(int socket, int) {
    char buffer[1024];
    // recv gives 0 when the client hangs up and a negative value on error; either ends the loop.
    while (::recv(socket, buffer, sizeof buffer, 0) > 0) {
    }
}

std::string HttpAnswer(const std::string& body) {
    // Content-Length and Connection: close tell the client where the body ends.
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

TEST(ClientRequestTest, PostsTheBodyAsAFormWithTheServiceUserAgent) {
    std::string received;
    LoopbackListener server([&](int socket, int) {
        received = LoopbackListener::ReadRequest(socket);
        LoopbackListener::Send(socket, HttpAnswer("{\"resultCode\":1,\"result\":[]}"));
    });
    ClientRequest request;
    EXPECT_EQ(request.Post(server.Url() + "/Game/GameIdNames", "jsondata=%7b%7d"),
              "{\"resultCode\":1,\"result\":[]}");
    EXPECT_NE(received.find("POST /Game/GameIdNames HTTP/1.1\r\n"), std::string::npos);
    EXPECT_NE(received.find("User-Agent: libcurl-agent/1.0\r\n"), std::string::npos);
    EXPECT_NE(received.find("Content-Type: application/x-www-form-urlencoded\r\n"),
              std::string::npos);
    // 15 is the length of jsondata=%7b%7d, so the body ends the request with nothing after it.
    EXPECT_EQ(received.substr(received.size() - 15), "jsondata=%7b%7d");
}

TEST(ClientRequestTest, AnswerIsCutAtItsFirstNul) {
    LoopbackListener server([](int socket, int) {
        LoopbackListener::ReadRequest(socket);
        LoopbackListener::Send(socket, HttpAnswer(std::string("{\"a\":1}\0tail", 12)));
    });
    EXPECT_EQ(ClientRequest().Post(server.Url(), "x=1"), "{\"a\":1}");
}

// An answer is a small JSON text: a body past the limit is not read on, and not fetched again.
TEST(ClientRequestTest, AnswerLargerThanTheLimitYieldsNoBodyAndNoRetry) {
    const std::string large = "{\"resultCode\":1,\"result\":\"" + std::string(5000, 'x') + "\"}";
    LoopbackListener server([&](int socket, int) {
        LoopbackListener::ReadRequest(socket);
        LoopbackListener::Send(socket, HttpAnswer(large));
    });
    TransferLimits limits;
    limits.maxAnswerBytes = 4096;
    // 4096 is below the body's size, so Post gives an empty string after one connection. A limit
    // equal to the size lets the same answer through.
    EXPECT_EQ(ClientRequest(limits).Post(server.Url(), "x=1"), "");
    EXPECT_EQ(server.Connections(), 1);
    limits.maxAnswerBytes = large.size();
    EXPECT_EQ(ClientRequest(limits).Post(server.Url(), "x=1"), large);
}

TEST(ClientRequestTest, PartialBodyOfAFailedAttemptDoesNotPrefixTheNextOne) {
    LoopbackListener server([](int socket, int index) {
        LoopbackListener::ReadRequest(socket);
        if (index == 0) {
            // Promises 100 bytes, sends a few, hangs up: libcurl reports a partial transfer.
            LoopbackListener::Send(socket,
                                   "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"stale\":");
            return;
        }
        LoopbackListener::Send(socket, HttpAnswer("{\"resultCode\":1,\"result\":\"fresh\"}"));
    });
    // The first attempt's partial text must be dropped, leaving only the second answer, after two
    // connections.
    EXPECT_EQ(ClientRequest().Post(server.Url(), "x=1"), "{\"resultCode\":1,\"result\":\"fresh\"}");
    EXPECT_EQ(server.Connections(), 2);
}

TEST(ClientRequestTest, SilentServerCostsThreeTimedOutAttemptsAndYieldsNoAnswer) {
    LoopbackListener server(&StaySilent);
    // Connect timeout 2000 ms, transfer timeout 300 ms, three attempts.
    const TransferLimits limits{std::chrono::milliseconds(2000), std::chrono::milliseconds(300), 3};
    bool errorHandlerRan = false;
    const auto started = Clock::now();
    const ResponseResult result = SendPlainRequest(
        server.Url() + "/Game/GameIdNames", "{}",
        {[](const rapidjson::Value&) { return ResponseResult::Succeeded; },
         [](std::int32_t, const rapidjson::Value&) { return ResponseResult::Rejected; },
         [&] {
             errorHandlerRan = true;
             return ResponseResult::NoAnswer;
         }},
        limits);
    const auto elapsed = Clock::now() - started;
    EXPECT_EQ(result, ResponseResult::NoAnswer);
    EXPECT_TRUE(errorHandlerRan);
    EXPECT_EQ(server.Connections(), 3);
    // Three 300 ms transfer timeouts come to about 900 ms; the 850 ms and 5 s bounds bracket that.
    EXPECT_GE(elapsed, std::chrono::milliseconds(850));
    EXPECT_LT(elapsed, std::chrono::seconds(5));
}

TEST(ClientRequestTest, ALostAnswerIsToldFromARequestThatNeverLeft) {
    LoopbackListener silent(&StaySilent);
    TransferLimits limits{std::chrono::milliseconds(2000), std::chrono::milliseconds(200), 3};
    // The server takes each connection but never answers, so the request was delivered and the
    // failure is AnswerLost after all three attempts.
    EXPECT_EQ(ClientRequest(limits).Post(silent.Url(), "x=1"), "");
    EXPECT_EQ(LastTransferFailure().kind, TransferFailure::Kind::AnswerLost);
    EXPECT_EQ(silent.Connections(), 3);

    // Operations that must not take effect twice stop after the first delivered attempt.
    limits.resendDelivered = false;
    EXPECT_EQ(ClientRequest(limits).Post(silent.Url(), "x=1"), "");
    EXPECT_EQ(LastTransferFailure().kind, TransferFailure::Kind::AnswerLost);
    // With resendDelivered false, the count rises from 3 to 4: only one more connection is made.
    EXPECT_EQ(silent.Connections(), 4);

    // No connection to port 1 is made, so the request never left and the kind is NotSent.
    EXPECT_EQ(ClientRequest(limits).Post("http://127.0.0.1:1/", "x=1"), "");
    EXPECT_EQ(LastTransferFailure().kind, TransferFailure::Kind::NotSent);

    LoopbackListener answering([](int socket, int) {
        LoopbackListener::ReadRequest(socket);
        LoopbackListener::Send(socket, HttpAnswer("{}"));
    });
    EXPECT_EQ(ClientRequest(limits).Post(answering.Url(), "x=1"), "{}");
    // A successful post sets the recorded failure back to None.
    EXPECT_EQ(LastTransferFailure().kind, TransferFailure::Kind::None);
}

TEST(ClientRequestTest, DefaultLimitsAreTheServiceContract) {
    const TransferLimits limits;
    EXPECT_EQ(limits.connectTimeout, std::chrono::milliseconds(2000));
    EXPECT_EQ(limits.transferTimeout, std::chrono::seconds(10));
    EXPECT_EQ(limits.attempts, 3);
    EXPECT_TRUE(limits.resendDelivered);
}

TEST(ClientRequestTest, ClosedPortYieldsAnEmptyBodyAtOnce) {
    int port = 0;
    {
        LoopbackListener probe(&StaySilent);
        port = std::stoi(probe.Url().substr(17));
    }
    const auto started = Clock::now();
    EXPECT_EQ(ClientRequest().Post("http://127.0.0.1:" + std::to_string(port) + "/", "x=1"), "");
    // A refused connection must end well inside 2 s, with no wait for a timeout.
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(2));
}

// The one slow case: the real limits against a server that never answers (3 x 10 s).
TEST(ClientRequestSlowTest, SilentServerWithDefaultLimitsGivesUpAfterThreeTransferTimeouts) {
    LoopbackListener server(&StaySilent);
    const auto started = Clock::now();
    EXPECT_EQ(ClientRequest().Post(server.Url(), "x=1"), "");
    const auto elapsed = Clock::now() - started;
    EXPECT_EQ(server.Connections(), 3);
    // Three 10 s transfer timeouts come to about 30 s; 29 s and 40 s bound that.
    EXPECT_GE(elapsed, std::chrono::seconds(29));
    EXPECT_LT(elapsed, std::chrono::seconds(40));
}

}  // namespace
}  // namespace orlo::service
