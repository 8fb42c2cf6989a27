// The retry loop against the stand-in with injected faults.
#include "oss/client/Client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "crc64/Crc64.h"
#include "oss/client/StorageClient.h"
#include "oss/retry/DefaultRetryStrategy.h"
#include "support/StorageTestServer.h"

namespace CloudStorage::OSS {
namespace {

using orlo::testing::kTestBucket;
using orlo::testing::PatternBytes;
using orlo::testing::StorageTestServer;
using orlo::testing::StreamOf;

// Each test gets a new test server and a client made by that server.
class ClientRetryTest : public ::testing::Test {
protected:
    StorageTestServer server;
    // Members are built in declaration order, so the server already exists when it makes the
    // client.
    StorageClient client = server.MakeClient();

    // The default body "payload" is 7 bytes long. The CRC mismatch message below reports that
    // count.
    OperationOutcome<PutObjectResult> Put(const std::string& body = "payload") {
        return client.PutObject(PutObjectRequest(kTestBucket, "retry.zip", StreamOf(body)));
    }
    // Lists the status the server recorded for each request, in order. A connection that was cut
    // shows as 0.
    std::vector<int> Statuses() {
        std::vector<int> statuses;
        for (const auto& request : server.Requests())
            statuses.push_back(request.status);
        return statuses;
    }
};

TEST_F(ClientRetryTest, ServerErrorsAreRetriedUpToFourAttempts) {
    // Each fault makes the server answer the next "count" requests with the given status, and
    // optionally with a body. For example, three 503s and then a success takes four attempts. Four
    // 503s use up all four attempts and end in ServiceUnavailable. A 599, a 404 and a 403 are each
    // tried only once. A 500 with an HTML body cannot be read as an error document and yields a
    // ParseXMLError code.
    const struct {
        const char* faults;
        bool succeeds;
        std::vector<int> statuses;
        const char* code;
    } cases[] = {
        {R"({"status":{"code":503,"count":3}})", true, {503, 503, 503, 200}, ""},
        {R"({"status":{"code":503,"count":4}})", false, {503, 503, 503, 503}, "ServiceUnavailable"},
        {R"({"status":{"code":599,"count":1}})", false, {599}, "InternalError"},
        {R"({"status":{"code":500,"count":4,"body":"<html><body>down<br></body></html>"}})",
         false,
         {500, 500, 500, 500},
         "ParseXMLError:"},
        {R"({"status":{"code":404,"count":1,"body":""}})", false, {404}, "ServerError:404"},
        {R"({"status":{"code":403,"count":1,"body":"<Error><Code>AccessDenied</Code><Message>no</Message><RequestId>R-1</RequestId></Error>"}})",
         false,
         {403},
         "AccessDenied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.faults);
        // Clearing first means the status list reflects only this case.
        server.ClearRequests();
        server.InjectFaults(c.faults);
        const auto outcome = Put();
        EXPECT_EQ(static_cast<bool>(outcome), c.succeeds);
        if (!outcome) {
            // rfind at position 0 is a prefix test. The empty code matches any error, and
            // "ParseXMLError:" matches whatever follows it.
            EXPECT_EQ(outcome.GetError().code.rfind(c.code, 0), 0u) << outcome.GetError().code;
        }
        EXPECT_EQ(Statuses(), c.statuses);
        // Clearing the faults stops a leftover count from reaching the next case.
        server.ClearFaults();
    }
}

TEST_F(ClientRetryTest, AccessDeniedKeepsTheServersRequestId) {
    server.InjectFaults(
        R"({"status":{"code":403,"count":1,"body":"<Error><Code>AccessDenied</Code><Message>no</Message><RequestId>R-1</RequestId></Error>"}})");
    const auto outcome = Put();
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.GetError().message, "no");
    EXPECT_EQ(outcome.GetError().requestId, "R-1");
}

TEST_F(ClientRetryTest, DefaultWaitsAre300600And1200Milliseconds) {
    // Default settings use the real waits: 300 + 600 + 1200 = 2100 ms between the four attempts.
    // That sum is the lower bound below, and 6000 ms allows for slack.
    const StorageClient defaults = server.MakeClient(ClientSettings());
    server.InjectFaults(R"({"status":{"code":503,"count":4}})");
    const auto start = std::chrono::steady_clock::now();
    const auto outcome =
        defaults.PutObject(PutObjectRequest(kTestBucket, "slow.zip", StreamOf("x")));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    ASSERT_FALSE(outcome);
    EXPECT_EQ(server.Requests().size(), 4u);
    EXPECT_GE(elapsed, std::chrono::milliseconds(2100));
    EXPECT_LT(elapsed, std::chrono::milliseconds(6000));
}

TEST_F(ClientRetryTest, RefusedConnectionFailsWith200007AfterFourAttempts) {
    // Nothing listens on port 1 of the loopback address, so each attempt's connection is refused.
    const StorageClient nowhere("127.0.0.1:1", "id", "secret", orlo::testing::FastSettings());
    const auto outcome = nowhere.PutObject(PutObjectRequest(kTestBucket, "k", StreamOf("x")));
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.GetError().code, "ClientError:200007");
}

TEST_F(ClientRetryTest, ClockSkewIsCorrectedAndTheRetryResigned) {
    // The server acts as if its clock were an hour ahead. The client should adopt an offset of
    // about 3600 s, within 5 s, and sign the retry again. That gives a different Date header and
    // Authorization header than the first attempt, which got a 403.
    server.InjectFaults(R"({"clockSkewSeconds":3600})");
    const auto outcome = Put();
    ASSERT_TRUE(outcome) << outcome.GetError().code;
    EXPECT_NEAR(static_cast<double>(client.Impl().RequestDateOffset()), 3600.0, 5.0);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].status, 403);
    EXPECT_EQ(requests[1].status, 200);
    EXPECT_NE(requests[0].date, requests[1].date);
    EXPECT_NE(requests[0].authorization, requests[1].authorization);
}

TEST_F(ClientRetryTest, RefusedKeyIsInvalidAccessKeyIdAndNotRetried) {
    // The fixture's key id is on the refused list. One request shows this error is not retried.
    server.InjectFaults(R"({"refuseKeys":["test-key-id"]})");
    const auto outcome = Put();
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.GetError().code, "InvalidAccessKeyId");
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(ClientRetryTest, CrcMismatchFails100001WithoutRetry) {
    // The server reports a wrong CRC once. The client fails at once, and its message reports the
    // expected hash and the 7 bytes of "payload".
    server.InjectFaults(R"({"wrongCrc":{"count":1}})");
    const auto outcome = Put();
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.GetError().code, "ClientError:100001");
    EXPECT_EQ(outcome.GetError().message.rfind("Crc64 validation failed. Expected hash:", 0), 0u);
    EXPECT_NE(outcome.GetError().message.find("Transferd bytes:7. RequestId:"), std::string::npos);
    EXPECT_EQ(server.Requests().size(), 1u);

    ASSERT_TRUE(Put("download me"));
    // "match" limits the fault to requests starting with "GET ", so only the download sees the
    // wrong CRC.
    server.InjectFaults(R"({"wrongCrc":{"count":1,"match":"GET "}})");
    const auto download = client.GetObject(GetObjectRequest(kTestBucket, "retry.zip"));
    ASSERT_FALSE(download);
    EXPECT_EQ(download.GetError().code, "ClientError:100001");
}

TEST_F(ClientRetryTest, CrcCheckCanBeSwitchedOff) {
    ClientSettings settings = orlo::testing::FastSettings();
    // With the check off, the wrong CRC injected below does not fail the upload.
    settings.enableCrc64 = false;
    const StorageClient unchecked = server.MakeClient(settings);
    server.InjectFaults(R"({"wrongCrc":{"count":1}})");
    EXPECT_TRUE(unchecked.PutObject(PutObjectRequest(kTestBucket, "k.zip", StreamOf("x"))));
}

TEST_F(ClientRetryTest, CutTransferIsResentFromTheSameBytes) {
    const std::string bytes = PatternBytes(1 << 20);
    // The connection is cut after 64 KiB of the 1 MiB body. The retry must start again from the
    // first byte, as shown by the CRC of the whole body matching.
    server.InjectFaults(R"({"reset":{"afterBytes":65536,"count":1}})");
    const auto outcome = Put(bytes);
    ASSERT_TRUE(outcome) << outcome.GetError().code << " " << outcome.GetError().message;
    EXPECT_EQ(outcome.GetResult().crc64, orlo::crc64::Crc64Update(0, bytes.data(), bytes.size()));
    const auto statuses = Statuses();
    ASSERT_EQ(statuses.size(), 2u);
    EXPECT_EQ(statuses[0], 0) << "the first attempt's connection was cut";
    EXPECT_EQ(statuses[1], 200);
}

TEST_F(ClientRetryTest, CutDownloadIsWrittenOverOnRetry) {
    const std::string bytes = PatternBytes(1 << 20);
    ASSERT_TRUE(Put(bytes));
    // The download is cut after 100000 bytes. If the retry appended instead of writing over, the
    // content would be 1 MiB + 100000 bytes and the size check would fail.
    server.InjectFaults(R"({"reset":{"afterBytes":100000,"count":1,"match":"GET "}})");
    auto outcome = client.GetObject(GetObjectRequest(kTestBucket, "retry.zip"));
    ASSERT_TRUE(outcome) << outcome.GetError().code << " " << outcome.GetError().message;
    outcome.GetResult().content->seekg(0);
    const std::string received(std::istreambuf_iterator<char>(*outcome.GetResult().content), {});
    EXPECT_EQ(received.size(), bytes.size());
    EXPECT_TRUE(received == bytes);
}

TEST_F(ClientRetryTest, StalledTransferTimesOutWith200028) {
    ClientSettings settings = orlo::testing::FastSettings();
    settings.stallTimeoutMs = 1000;
    // With no retry strategy, the timeout ends the call after one attempt.
    settings.retryStrategy = nullptr;
    const StorageClient impatient = server.MakeClient(settings);
    // curl averages the speed over a few seconds, so the stall starts before any byte flows.
    server.InjectFaults(R"({"stall":{"seconds":8,"afterBytes":0,"count":1}})");
    const auto start = std::chrono::steady_clock::now();
    const auto outcome =
        impatient.PutObject(PutObjectRequest(kTestBucket, "stall.zip", StreamOf("x")));
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.GetError().code, "ClientError:200028");
    // Finishing under 7 s shows the stall timeout ended the call before the 8 s stall ran out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(7));
}

TEST_F(ClientRetryTest, DisableRequestAbortsTheTransferAndEveryLaterRequest) {
    ClientSettings settings = orlo::testing::FastSettings();
    // A 30 s stall timeout cannot fire within the 5 s stall, so only DisableRequest can end the
    // transfer early.
    settings.stallTimeoutMs = 30000;
    const StorageClient cancellable = server.MakeClient(settings);
    server.InjectFaults(R"({"stall":{"seconds":5,"afterBytes":0,"count":1}})");
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cancellable.DisableRequest();
    });
    const auto start = std::chrono::steady_clock::now();
    const auto outcome = cancellable.PutObject(
        PutObjectRequest(kTestBucket, "cancel.zip", StreamOf(PatternBytes(200000))));
    canceller.join();
    // Under 4 s means the transfer was aborted before the 5 s stall ended.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.GetError().code, "ClientError:200042");
    EXPECT_FALSE(cancellable.IsEnabled());

    // Clearing here lets the check below show that the later call sends nothing.
    server.ClearRequests();
    const auto later =
        cancellable.PutObject(PutObjectRequest(kTestBucket, "later.zip", StreamOf("x")));
    ASSERT_FALSE(later);
    // Once disabled, the client refuses new requests before any network use, with this code and
    // message.
    EXPECT_EQ(later.GetError().code, "ClientError:100002");
    EXPECT_EQ(later.GetError().message, "Disable all requests by upper.");
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(ClientRetryTest, DisableRequestEndsTheRetryWaitEarly) {
    const StorageClient defaults = server.MakeClient(ClientSettings());
    // Four 503s with default waits would take at least 2100 ms. Disabling at 150 ms must cut that
    // short, which the 1000 ms bound checks.
    server.InjectFaults(R"({"status":{"code":503,"count":4}})");
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        defaults.DisableRequest();
    });
    const auto start = std::chrono::steady_clock::now();
    const auto outcome = defaults.PutObject(PutObjectRequest(kTestBucket, "k.zip", StreamOf("x")));
    canceller.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    ASSERT_FALSE(outcome);
    // The call reports the disabled-client code rather than the 503 it last received.
    EXPECT_EQ(outcome.GetError().code, "ClientError:100002");
}

}  // namespace
}  // namespace CloudStorage::OSS
