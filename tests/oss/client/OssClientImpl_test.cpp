/*
 * Runs the storage client against a test server and checks the results. The tests cover
 * whole-object put and get, ranged get, multipart upload (initiate, upload parts, list, complete),
 * argument checks that fail before any request, security tokens, credential errors and a
 * one-connection pool. The UploadParts helper produces the part records that listing and
 * completion then consume.
 */
#include "oss/client/OssClientImpl.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "crc64/Crc64.h"
#include "oss/client/StorageClient.h"
#include "support/StorageTestServer.h"

namespace CloudStorage::OSS {
namespace {

using orlo::testing::kTestBucket;
using orlo::testing::PatternBytes;
using orlo::testing::StorageTestServer;
using orlo::testing::StreamOf;

// The result stream is read from the start, since the position may not be at the beginning.
std::string ContentOf(const GetObjectResult& result) {
    result.content->seekg(0);
    return std::string(std::istreambuf_iterator<char>(*result.content), {});
}

class OssClientImplTest : public ::testing::Test {
protected:
    StorageTestServer server;
    StorageClient client = server.MakeClient();

    // On failure the test is already marked failed, and an empty string is returned.
    std::string GetObjectText(const std::string& key) {
        auto outcome = client.GetObject(GetObjectRequest(kTestBucket, key));
        EXPECT_TRUE(outcome) << (outcome ? "" : outcome.GetError().code);
        return outcome ? ContentOf(outcome.GetResult()) : std::string();
    }

    // Part numbers start at 1 and follow the order in parts. Each record holds the number, size,
    // CRC-64, an empty field and the eTag. A part that fails is skipped, so records can end up
    // shorter than parts; callers check the size.
    std::string UploadParts(const std::string& key, const std::vector<std::string>& parts,
                            std::vector<PartRecord>& records) {
        auto initiated =
            client.InitiateMultipartUpload(InitiateMultipartUploadRequest(kTestBucket, key));
        EXPECT_TRUE(initiated);
        const std::string uploadId = initiated.GetResult().uploadId;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            UploadPartRequest request(kTestBucket, key, static_cast<int>(i + 1), uploadId,
                                      StreamOf(parts[i]));
            request.SetContentLength(static_cast<std::int64_t>(parts[i].size()));
            auto uploaded = client.UploadPart(request);
            EXPECT_TRUE(uploaded) << (uploaded ? "" : uploaded.GetError().code);
            if (!uploaded)
                continue;
            // Each part's CRC from the server must match the CRC computed locally over that part's
            // bytes.
            EXPECT_EQ(uploaded.GetResult().crc64,
                      orlo::crc64::Crc64Update(0, parts[i].data(), parts[i].size()));
            records.push_back({static_cast<int>(i + 1), static_cast<std::int64_t>(parts[i].size()),
                               uploaded.GetResult().crc64, "", uploaded.GetResult().eTag});
        }
        return uploadId;
    }
};

TEST_F(OssClientImplTest, PutObjectStoresTheBytesWithMatchingCrc) {
    const std::string bytes = PatternBytes(300000);
    auto outcome =
        client.PutObject(PutObjectRequest(kTestBucket, "42/app/42_A B.zip", StreamOf(bytes)));
    ASSERT_TRUE(outcome) << outcome.GetError().code << " " << outcome.GetError().message;
    EXPECT_EQ(outcome.GetResult().crc64, orlo::crc64::Crc64Update(0, bytes.data(), bytes.size()));
    // The eTag is expected to be 32 characters long.
    EXPECT_EQ(outcome.GetResult().eTag.size(), 32u);
    EXPECT_FALSE(outcome.GetResult().requestId.empty());
    EXPECT_EQ(GetObjectText("42/app/42_A B.zip"), bytes);
}

TEST_F(OssClientImplTest, GetObjectRangeIsNotCheckedAgainstTheWholeObjectCrc) {
    ASSERT_TRUE(
        client.PutObject(PutObjectRequest(kTestBucket, "range.bin", StreamOf("0123456789"))));
    GetObjectRequest request(kTestBucket, "range.bin");
    // Both ends are inclusive: bytes 2 through 5 of "0123456789" give "2345".
    request.SetRange(2, 5);
    auto outcome = client.GetObject(request);
    ASSERT_TRUE(outcome) << outcome.GetError().code;
    EXPECT_EQ(ContentOf(outcome.GetResult()), "2345");
}

TEST_F(OssClientImplTest, MultipartUploadListsPagesAndCompletes) {
    // Two 102400-byte parts and a 4-byte tail. That size of 4 is checked below.
    const std::vector<std::string> parts = {PatternBytes(102400), std::string(102400, 'b'), "tail"};
    std::vector<PartRecord> records;
    const std::string uploadId = UploadParts("game.zip", parts, records);
    ASSERT_EQ(records.size(), 3u);

    auto listed = client.ListParts(ListPartsRequest(kTestBucket, "game.zip", uploadId));
    ASSERT_TRUE(listed) << listed.GetError().code;
    ASSERT_EQ(listed.GetResult().parts.size(), 3u);
    EXPECT_FALSE(listed.GetResult().isTruncated);
    EXPECT_EQ(listed.GetResult().parts[2].size, 4);
    EXPECT_EQ(listed.GetResult().parts[1].eTag, records[1].eTag);
    EXPECT_EQ(listed.GetResult().parts[0].crc64, records[0].crc64);

    ListPartsRequest after(kTestBucket, "game.zip", uploadId);
    // With marker 1, the listing starts after part 1, so only parts 2 and 3 come back.
    after.SetPartNumberMarker(1);
    auto rest = client.ListParts(after);
    ASSERT_TRUE(rest);
    ASSERT_EQ(rest.GetResult().parts.size(), 2u);
    EXPECT_EQ(rest.GetResult().parts[0].partNumber, 2);

    auto completed = client.CompleteMultipartUpload(
        CompleteMultipartUploadRequest(kTestBucket, "game.zip", records, uploadId));
    ASSERT_TRUE(completed) << completed.GetError().code << " " << completed.GetError().message;
    // The whole-object CRC is the part CRCs folded in order, each combined with the next part's
    // length.
    std::uint64_t combined = records[0].crc64;
    for (std::size_t i = 1; i < records.size(); ++i) {
        combined = orlo::crc64::Crc64Combine(combined, records[i].crc64,
                                             static_cast<std::uint64_t>(records[i].size));
    }
    EXPECT_EQ(completed.GetResult().crc64, combined);
    EXPECT_EQ(completed.GetResult().key, "game.zip");
    EXPECT_EQ(GetObjectText("game.zip"), parts[0] + parts[1] + parts[2]);

    // After completion the upload id no longer exists.
    auto gone = client.ListParts(ListPartsRequest(kTestBucket, "game.zip", uploadId));
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.GetError().code, "NoSuchUpload");
}

TEST_F(OssClientImplTest, UploadPartSendsOnlyItsLengthFromTheStreamPosition) {
    const std::string file = PatternBytes(250000);
    auto initiated =
        client.InitiateMultipartUpload(InitiateMultipartUploadRequest(kTestBucket, "slice.bin"));
    ASSERT_TRUE(initiated);
    auto stream = StreamOf(file);
    // The stream is placed at 102400 and the length set to 102400, so only bytes 102400 to 204799
    // of the 250000 are sent.
    stream->seekg(102400);
    UploadPartRequest request(kTestBucket, "slice.bin", 2, initiated.GetResult().uploadId, stream);
    request.SetContentLength(102400);
    auto uploaded = client.UploadPart(request);
    ASSERT_TRUE(uploaded) << uploaded.GetError().code;
    EXPECT_EQ(uploaded.GetResult().crc64,
              orlo::crc64::Crc64Update(0, file.data() + 102400, 102400));
}

TEST_F(OssClientImplTest, CompleteRefusesWrongOrderAndUnknownParts) {
    std::vector<PartRecord> records;
    const std::string uploadId = UploadParts("order.zip", {PatternBytes(102400), "end"}, records);
    ASSERT_EQ(records.size(), 2u);
    // The cases are swapped order, a real part number with an eTag the server never issued, and a
    // part number that was never uploaded.
    const struct {
        std::vector<PartRecord> parts;
        const char* code;
    } cases[] = {
        {{records[1], records[0]}, "InvalidPartOrder"},
        {{records[0], {2, 3, 0, "", "0123456789ABCDEF0123456789ABCDEF"}}, "InvalidPart"},
        {{records[0], {3, 3, 0, "", records[1].eTag}}, "InvalidPart"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        auto outcome = client.CompleteMultipartUpload(
            CompleteMultipartUploadRequest(kTestBucket, "order.zip", c.parts, uploadId));
        ASSERT_FALSE(outcome);
        EXPECT_EQ(outcome.GetError().code, c.code);
        // A request id shows each refusal came from the server.
        EXPECT_FALSE(outcome.GetError().requestId.empty());
    }
}

TEST_F(OssClientImplTest, UnknownUploadIdIsNoSuchUpload) {
    UploadPartRequest request(kTestBucket, "k.zip", 1, "0123456789ABCDEF", StreamOf("x"));
    auto outcome = client.UploadPart(request);
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.GetError().code, "NoSuchUpload");
}

TEST_F(OssClientImplTest, ArgumentErrorsNeverReachTheNetwork) {
    server.ClearRequests();
    const auto put = client.PutObject(PutObjectRequest("Bad_Bucket", "k", StreamOf("x")));
    const auto complete =
        client.CompleteMultipartUpload(CompleteMultipartUploadRequest(kTestBucket, "k", {}, "id"));
    // 10001 is one above the allowed range of 1 to 10000.
    UploadPartRequest part(kTestBucket, "k", 10001, "id", StreamOf("x"));
    const auto uploaded = client.UploadPart(part);
    ASSERT_FALSE(put);
    EXPECT_EQ(put.GetError().code, "ValidateError");
    EXPECT_EQ(complete.GetError().message, "PartList is empty.");
    EXPECT_EQ(uploaded.GetError().message,
              "PartNumber should not be less than 1 or greater than 10000.");
    // None of the three calls above made a request.
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(OssClientImplTest, SecurityTokenTravelsWithEveryRequest) {
    // The fourth argument is the security token. The server records it from each request it
    // receives.
    StorageClient withToken(server.Endpoint(), orlo::testing::kTestKeyId,
                            orlo::testing::kTestKeySecret, "token-123",
                            orlo::testing::FastSettings());
    server.ClearRequests();
    ASSERT_TRUE(withToken.PutObject(PutObjectRequest(kTestBucket, "t.zip", StreamOf("x"))));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].securityToken, "token-123");
}

TEST_F(OssClientImplTest, WrongSecretOrUnknownKeyIsRefused) {
    // A known key id with the wrong secret fails the signature check. An unknown key id is refused
    // by its id.
    StorageClient wrongSecret(server.Endpoint(), orlo::testing::kTestKeyId, "not-the-secret",
                              orlo::testing::FastSettings());
    StorageClient unknownKey(server.Endpoint(), "unknown", "secret", orlo::testing::FastSettings());
    auto signature = wrongSecret.PutObject(PutObjectRequest(kTestBucket, "s.zip", StreamOf("x")));
    auto key = unknownKey.PutObject(PutObjectRequest(kTestBucket, "s.zip", StreamOf("x")));
    ASSERT_FALSE(signature);
    EXPECT_EQ(signature.GetError().code, "SignatureDoesNotMatch");
    ASSERT_FALSE(key);
    EXPECT_EQ(key.GetError().code, "InvalidAccessKeyId");
}

TEST_F(OssClientImplTest, ConcurrentPartsThroughAPoolOfOneRunOneAfterTheOther) {
    ClientSettings settings = orlo::testing::FastSettings();
    // Four threads share one connection. All four must succeed, and the pool must report that it
    // created only one connection.
    settings.maxConnections = 1;
    const StorageClient single = server.MakeClient(settings);
    std::vector<std::thread> threads;
    std::atomic<int> succeeded{0};
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&, i] {
            const std::string key = "concurrent-" + std::to_string(i);
            if (single.PutObject(
                    PutObjectRequest(kTestBucket, key, StreamOf(PatternBytes(50000))))) {
                ++succeeded;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(succeeded, 4);
    EXPECT_EQ(single.Impl().Transport().Pool().CreatedCount(), 1u);
}

}  // namespace
}  // namespace CloudStorage::OSS
