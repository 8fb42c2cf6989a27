#include "oss/http/CurlHttpClient.h"

#include <gtest/gtest.h>

#include <sstream>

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
