#include "oss/http/CurlHttpClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "crc64/Crc64.h"
#include "support/StorageTestServer.h"

namespace CloudStorage::OSS {
namespace {

using orlo::testing::PatternBytes;
using orlo::testing::SharedDevServer;
using orlo::testing::StreamOf;

std::string BodyText(const HttpResponse& response) {
    response.Body()->seekg(0);
    return std::string(std::istreambuf_iterator<char>(*response.Body()), {});
}

std::shared_ptr<HttpRequest> RequestTo(HttpMethod method, const std::string& path) {
    auto request = std::make_shared<HttpRequest>(method);
    request->SetUrl(RequestUrl::Parse("http://" + SharedDevServer().StorageEndpoint() + path));
    return request;
}

TEST(CurlHttpClientTest, SendsOnlyTheAnnouncedLengthAndChecksumsWhatWasSent) {
    const std::string bytes = PatternBytes(100000);
    auto request = RequestTo(HttpMethod::Put, "/_sink/limit");
    request->SetBody(StreamOf(bytes));
    request->SetHeader("Content-Length", "60000");
    request->SetCheckCrc64(true);
    std::int64_t lastReported = 0;
    request->SetProgress([&](std::size_t, std::int64_t transferred, std::int64_t,
                             void*) { lastReported = transferred; },
                         nullptr);

    CurlHttpClient client{ClientSettings()};
    const auto response = client.makeRequest(request);
    ASSERT_EQ(response->StatusCode(), 200) << response->StatusMessage();
    EXPECT_EQ(BodyText(*response), "60000\n");
    EXPECT_EQ(request->TransferredCrc64(), orlo::crc64::Crc64Update(0, bytes.data(), 60000));
    EXPECT_GE(lastReported, 60000);
    // Every attempt leaves the body where it found it, ready for the next one.
    EXPECT_EQ(request->Body()->tellg(), 0);
}

// A body whose file shrank under it: nothing more will come, so the transfer ends at once
// instead of waiting for the stall time-out.
TEST(CurlHttpClientTest, BodyEndingBeforeItsLengthStopsTheTransferAtOnce) {
    auto request = RequestTo(HttpMethod::Put, "/_sink/short");
    request->SetBody(StreamOf(PatternBytes(1000)));
    request->SetHeader("Content-Length", "5000");
    CurlHttpClient client{ClientSettings()};
    const auto response = client.makeRequest(request);
    EXPECT_EQ(response->StatusCode(), 100003);
    EXPECT_NE(response->StatusMessage().find("1000 of the 5000"), std::string::npos)
        << response->StatusMessage();
    EXPECT_EQ(request->Body()->tellg(), 0);
}

// An exception must not unwind through curl's C frames, and the handle must go back to the
// pool (with a pool of one, a lost handle would block every later request).
TEST(CurlHttpClientTest, ThrowingCallbackFailsTheRequestAndReturnsTheHandle) {
    const struct {
        const char* name;
        void (*arm)(HttpRequest&);
    } cases[] = {
        {"progress handler",
         [](HttpRequest& request) {
             request.SetProgress([](std::size_t, std::int64_t, std::int64_t,
                                    void*) { throw std::runtime_error("progress refused"); },
                                 nullptr);
         }},
        {"response stream factory",
         [](HttpRequest& request) {
             request.SetResponseStreamFactory(
                 []() -> std::shared_ptr<std::iostream> { throw std::runtime_error("no stream"); });
         }},
    };
    ClientSettings settings;
    settings.maxConnections = 1;
    CurlHttpClient client{settings};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto request = RequestTo(HttpMethod::Put, "/_sink/throwing");
        request->SetBody(StreamOf("abc"));
        request->SetHeader("Content-Length", "3");
        c.arm(*request);
        const auto response = client.makeRequest(request);
        EXPECT_EQ(response->StatusCode(), 100004);
        EXPECT_NE(response->StatusMessage().find("A transfer callback failed"), std::string::npos)
            << response->StatusMessage();
        EXPECT_EQ(client.Pool().IdleCount(), client.Pool().CreatedCount());
    }
    auto plain = RequestTo(HttpMethod::Put, "/_sink/after");
    plain->SetBody(StreamOf("abc"));
    plain->SetHeader("Content-Length", "3");
    EXPECT_EQ(client.makeRequest(plain)->StatusCode(), 200);
}

// The server closes a kept-alive connection just as the client sends on it again; curl resends
// on a fresh connection by itself. A PUT waits for "100 Continue" and has sent no body yet; a
// POST sends its body at once, and curl must rewind it through the transport, which starts the
// attempt's byte count and CRC-64 over. Unsigned requests: the answer is the service's refusal.
TEST(CurlHttpClientTest, KeepAliveConnectionClosedUnderARequestIsResent) {
    orlo::testing::StorageTestServer server;
    const std::string body = "<CompleteMultipartUpload></CompleteMultipartUpload>";
    for (const HttpMethod method : {HttpMethod::Put, HttpMethod::Post}) {
        SCOPED_TRACE(static_cast<int>(method));
        CurlHttpClient client{ClientSettings()};
        const auto url =
            RequestUrl::Parse("http://" + server.Endpoint() + "/bucket-qv-game/k.zip?uploadId=U");
        auto first = std::make_shared<HttpRequest>(HttpMethod::Get);
        first->SetUrl(url);
        server.InjectFaults(R"({"closeAfterAnswer":{"count":1}})");
        ASSERT_EQ(client.makeRequest(first)->StatusCode(), 403);
        server.ClearRequests();

        auto request = std::make_shared<HttpRequest>(method);
        request->SetUrl(url);
        request->SetBody(StreamOf(body));
        request->SetHeader("Content-Length", std::to_string(body.size()));
        request->SetCheckCrc64(true);
        const auto response = client.makeRequest(request);
        EXPECT_EQ(response->StatusCode(), 403) << response->StatusMessage();
        EXPECT_EQ(request->TransferredCrc64(),
                  orlo::crc64::Crc64Update(0, body.data(), body.size()));
        std::vector<int> statuses;
        for (const auto& received : server.Requests())
            statuses.push_back(received.status);
        // In the order they ended, which the cut and the resend race for.
        std::sort(statuses.begin(), statuses.end());
        EXPECT_EQ(statuses, (std::vector<int>{0, 403})) << "closed unanswered, then resent";
    }
}

TEST(CurlHttpClientTest, ErrorBodiesLandInMemoryNotInTheCallersStream) {
    auto request = RequestTo(HttpMethod::Get, "/bucket-qv-game/missing");
    bool factoryUsed = false;
    request->SetResponseStreamFactory([&] {
        factoryUsed = true;
        return std::make_shared<std::stringstream>();
    });
    CurlHttpClient client{ClientSettings()};
    const auto response = client.makeRequest(request);
    EXPECT_EQ(response->StatusCode(), 403);
    EXPECT_FALSE(factoryUsed);
    EXPECT_NE(BodyText(*response).find("<Code>AccessDenied</Code>"), std::string::npos);
    EXPECT_FALSE(response->Header("x-oss-request-id").empty());
}

TEST(CurlHttpClientTest, RefusedConnectionBecomesStatus200007) {
    auto request = std::make_shared<HttpRequest>(HttpMethod::Get);
    request->SetUrl(RequestUrl::Parse("http://127.0.0.1:1/"));
    CurlHttpClient client{ClientSettings()};
    const auto response = client.makeRequest(request);
    EXPECT_EQ(response->StatusCode(), 200007);
    EXPECT_FALSE(response->StatusMessage().empty());
    ASSERT_NE(response->Body(), nullptr);
}

TEST(CurlHttpClientTest, DisabledClientAbortsAndWakesTheRetryWait) {
    CurlHttpClient client{ClientSettings()};
    EXPECT_TRUE(client.IsEnabled());
    std::thread disabler([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        client.DisableRequest();
    });
    const auto start = std::chrono::steady_clock::now();
    client.RetryWait(10000);
    disabler.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(client.IsEnabled());

    auto request = RequestTo(HttpMethod::Put, "/_sink/disabled");
    request->SetBody(StreamOf("abc"));
    request->SetHeader("Content-Length", "3");
    EXPECT_EQ(client.makeRequest(request)->StatusCode(), 200042);
    EXPECT_EQ(request->Body()->tellg(), 0) << "the body is rewound for a later attempt";
}

}  // namespace
}  // namespace CloudStorage::OSS
