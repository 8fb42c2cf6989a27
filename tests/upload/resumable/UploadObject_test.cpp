/*
 * Runs UploadObject end to end against a local storage test bed. The bed is started once for the
 * whole suite, takes JSON fault rules matched against request text, counts requests, and reports
 * the MD5 of stored objects. Each test gets a fresh temporary directory holding game.zip and a
 * checkpoints folder, plus an object key taken from its own name. Many tests run twice: a first
 * run made to fail leaves a checkpoint record, and a second run shows what the uploader does with
 * it. The record's existence, the statistics and the request counts show whether an upload was
 * resumed or started over.
 */
#include "upload/resumable/UploadObject.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "DevServerProcess.h"
#include "StorageTestBed.h"
#include "upload/resumable/CheckpointRecord.h"
#include "upload/resumable/CheckpointRecordFile.h"
#include "upload/resumable/LocalFileFacts.h"

namespace CloudStorage::OSS {
namespace {

using orlo::testing::FileMd5;
using orlo::testing::StorageTestBed;
using orlo::testing::TemporaryDirectory;
using orlo::testing::WriteTestFile;

// This is the smallest part size a request accepts, so a few hundred kilobytes already make many
// parts.
constexpr std::uint64_t kPartSize = 102400;
constexpr const char* kBucket = StorageTestBed::kBucket;

// Progress calls as the handler saw them.
struct ProgressLog {
    std::mutex mutex;
    std::vector<std::int64_t> transferred;
    std::int64_t total = 0;

    // self is the pointer passed to SetProgress beside the handler. The first argument is not
    // used.
    static void Handler(std::size_t, std::int64_t transferred, std::int64_t total, void* self) {
        auto& log = *static_cast<ProgressLog*>(self);
        const std::lock_guard lock(log.mutex);
        log.transferred.push_back(transferred);
        log.total = total;
    }
};

class UploadObjectTest : public ::testing::Test {
protected:
    // Because the bed outlives each test, SetUp must clear faults and request counts left by the
    // previous test.
    static void SetUpTestSuite() { bed_ = std::make_unique<StorageTestBed>(); }
    static void TearDownTestSuite() { bed_.reset(); }

    void SetUp() override {
        bed_->ClearFaults();
        bed_->ForgetRequests();
        // Keys differ per test, so objects stored by earlier tests in the shared bed cannot be
        // mistaken for this test's.
        key_ = std::string("engine-") +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".zip";
        file_ = (directory_.Path() / "game.zip").string();
        checkpoints_ = (directory_.Path() / "checkpoints").string();
        // The checkpoint directory must exist, or the request fails validation.
        std::filesystem::create_directory(checkpoints_);
    }

    UploadObjectRequest Request(std::uint32_t threads = 4) const {
        return UploadObjectRequest(kBucket, key_, file_, checkpoints_, kPartSize, threads);
    }

    // Computed the same way the uploader does it, so tests can check, read and rewrite the record
    // it leaves.
    std::string RecordPath() const {
        return CheckpointRecordPath(checkpoints_, file_, kBucket, key_);
    }

    // A first run that fails on one part, leaving a record behind.
    UploadStatistics FailOnePart(std::int32_t partNumber) {
        // Answers 400 to up to 100 requests that contain "partNumber=N&". The trailing "&" keeps
        // part 1 from also matching parts 10 to 19.
        bed_->InjectFaults(R"({"status":{"code":400,"count":100,"match":"partNumber=)" +
                           std::to_string(partNumber) + R"(&"}})");
        UploadStatistics statistics;
        const auto outcome = UploadObject(client_, Request(), statistics);
        EXPECT_FALSE(outcome);
        EXPECT_TRUE(std::filesystem::exists(RecordPath()));
        // Faults and counts are dropped so that the next run is measured on its own.
        bed_->ClearFaults();
        bed_->ForgetRequests();
        return statistics;
    }

    void ExpectStoredIntact() const { EXPECT_EQ(bed_->StoredObjectMd5(key_), FileMd5(file_)); }

    static std::unique_ptr<StorageTestBed> bed_;
    TemporaryDirectory directory_;
    // Built when the fixture is constructed. This relies on SetUpTestSuite having created bed_
    // before any test object exists.
    StorageClient client_ = bed_->MakeClient();
    std::string key_;
    std::string file_;
    std::string checkpoints_;
};

std::unique_ptr<StorageTestBed> UploadObjectTest::bed_;

TEST_F(UploadObjectTest, FileOfOnePartGoesUpInOneRequestWithoutRecord) {
    // A file of exactly one part goes up as a single PUT. There is no initiate request and no
    // record file.
    WriteTestFile(file_, kPartSize);
    UploadObjectRequest request = Request();
    ProgressLog progress;
    request.SetProgress(&ProgressLog::Handler, &progress);

    const auto outcome = UploadObject(client_, request);
    ASSERT_TRUE(outcome) << outcome.GetError().code << " " << outcome.GetError().message;
    ExpectStoredIntact();
    EXPECT_EQ(bed_->CountRequests("POST", "?uploads"), 0);
    EXPECT_EQ(bed_->CountRequests("PUT", key_), 1);
    EXPECT_TRUE(std::filesystem::is_empty(checkpoints_));
    ASSERT_FALSE(progress.transferred.empty());
    EXPECT_EQ(progress.transferred.back(), static_cast<std::int64_t>(kPartSize));
}

TEST_F(UploadObjectTest, MultipartUploadStoresTheFileAndRemovesTheRecord) {
    // Twelve full parts plus one byte makes 13 parts. After success the record is deleted.
    WriteTestFile(file_, 12 * kPartSize + 1);
    UploadObjectRequest request = Request(6);
    ProgressLog progress;
    request.SetProgress(&ProgressLog::Handler, &progress);

    UploadStatistics statistics;
    const auto outcome = UploadObject(client_, request, statistics);
    ASSERT_TRUE(outcome) << outcome.GetError().code << " " << outcome.GetError().message;
    ExpectStoredIntact();
    EXPECT_NE(outcome.GetResult().crc64, 0u);
    EXPECT_EQ(statistics.partCount, 13u);
    EXPECT_EQ(statistics.partsSent, 13u);
    EXPECT_FALSE(statistics.resumed);
    EXPECT_FALSE(std::filesystem::exists(RecordPath()));

    // Although six threads send parts, the reported byte counts never decrease, and they end at
    // the full size.
    EXPECT_TRUE(std::is_sorted(progress.transferred.begin(), progress.transferred.end()));
    EXPECT_EQ(progress.transferred.back(), static_cast<std::int64_t>(12 * kPartSize + 1));
    EXPECT_EQ(progress.total, static_cast<std::int64_t>(12 * kPartSize + 1));
}

TEST_F(UploadObjectTest, SecondRunSendsOnlyThePartsMissingAtTheService) {
    WriteTestFile(file_, 20 * kPartSize);
    // With 20 parts and part 7 refused, the other 19 still reach the service.
    const UploadStatistics first = FailOnePart(7);
    EXPECT_EQ(first.partsSent, 19u);

    UploadObjectRequest request = Request();
    ProgressLog progress;
    request.SetProgress(&ProgressLog::Handler, &progress);
    UploadStatistics second;
    const auto outcome = UploadObject(client_, request, second);
    ASSERT_TRUE(outcome) << outcome.GetError().code;
    ExpectStoredIntact();
    EXPECT_TRUE(second.resumed);
    EXPECT_EQ(second.uploadId, first.uploadId);
    EXPECT_EQ(second.partsAlreadyStored, 19u);
    EXPECT_EQ(second.partsSent, 1u);
    EXPECT_EQ(bed_->CountRequests("PUT", "partNumber="), 1);
    ASSERT_FALSE(progress.transferred.empty());
    // Bytes of the 19 stored parts are counted from the first report onward, so progress starts
    // past them.
    EXPECT_GT(progress.transferred.front(), static_cast<std::int64_t>(19 * kPartSize));
}

TEST_F(UploadObjectTest, FileChangedBetweenRunsStartsANewUpload) {
    // Same size, different contents (seed 1, then 2). The file time is moved 5 seconds so it no
    // longer matches the record's mtime, and all 10 parts are sent under a new upload ID.
    WriteTestFile(file_, 10 * kPartSize, 1);
    const UploadStatistics first = FailOnePart(3);

    WriteTestFile(file_, 10 * kPartSize, 2);
    std::filesystem::last_write_time(
        file_, std::filesystem::last_write_time(file_) + std::chrono::seconds(5));
    UploadStatistics second;
    const auto outcome = UploadObject(client_, Request(), second);
    ASSERT_TRUE(outcome) << outcome.GetError().code;
    ExpectStoredIntact();
    EXPECT_FALSE(second.resumed);
    EXPECT_NE(second.uploadId, first.uploadId);
    EXPECT_EQ(second.partsSent, 10u);
}

TEST_F(UploadObjectTest, DamagedRecordsAreReplacedAndReformattedOnesResumed) {
    struct Case {
        const char* name;
        std::function<std::string(const CheckpointRecord&)> rewrite;
        bool resumes;
    };
    // Only a pure reformat may resume. The "member changed" case alters partSize but keeps the
    // md5Sum written for the old value. The other cases give a quoted size, cut-off JSON, or
    // nesting deep enough to make the reader throw. Each of these must make the uploader discard
    // the record and start over, not fail.
    const Case cases[] = {
        {"whitespace and order",
         [](const CheckpointRecord& r) {
             return R"({"md5Sum":")" + r.md5Sum + R"(", "uploadID":")" + r.uploadId +
                    R"(","size":)" + std::to_string(r.size) + R"(,"partSize":)" +
                    std::to_string(r.partSize) + R"(,"opType":"ResumableUpload","mtime":")" +
                    r.mtime + R"(","key":")" + r.key + R"(","filePath":")" + r.filePath +
                    R"(","bucket":")" + r.bucket + R"("})";
         },
         true},
        {"member changed",
         [](CheckpointRecord r) {
             r.partSize = 2 * kPartSize;
             return CheckpointRecordText(r);
         },
         false},
        {"wrong member type",
         [](const CheckpointRecord& r) {
             std::string text = CheckpointRecordText(r);
             const std::string size = std::to_string(r.size);
             text.replace(text.find(size), size.size(), "\"" + size + "\"");
             return text;
         },
         false},
        {"not JSON", [](const CheckpointRecord&) { return std::string("{\"uploadID\":"); }, false},
        {"nested too deep", [](const CheckpointRecord&) { return std::string(5000, '['); }, false},
    };
    // Each case uses its own failing part and file seed, so every case uploads different contents
    // under the same key.
    std::int32_t failingPart = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteTestFile(file_, 6 * kPartSize, static_cast<std::uint32_t>(failingPart));
        const UploadStatistics first = FailOnePart(failingPart++);
        const std::optional<CheckpointRecord> record =
            ParseCheckpointRecord(*ReadRecordFile(RecordPath()));
        ASSERT_TRUE(record);
        ASSERT_TRUE(WriteRecordFile(RecordPath(), c.rewrite(*record)));

        UploadStatistics second;
        const auto outcome = UploadObject(client_, Request(), second);
        ASSERT_TRUE(outcome) << outcome.GetError().code;
        ExpectStoredIntact();
        EXPECT_EQ(second.resumed, c.resumes);
        EXPECT_EQ(second.uploadId == first.uploadId, c.resumes);
        // A resumed upload sends only the refused part. A fresh one sends all six.
        EXPECT_EQ(second.partsSent, c.resumes ? 1u : 6u);
    }
}

TEST_F(UploadObjectTest, RecordOfAnUploadTheServiceNoLongerKnowsStartsOver) {
    WriteTestFile(file_, 4 * kPartSize);
    // The record is well formed, its digest is correct and it matches the file. Only the upload ID
    // is unknown to the service, which must make the uploader start over and send all four parts.
    CheckpointRecord record{.opType = kResumableUploadOperation,
                            .uploadId = "FORGOTTEN-UPLOAD",
                            .filePath = file_,
                            .bucket = kBucket,
                            .key = key_,
                            .mtime = FileModificationTimeText(file_),
                            .size = static_cast<std::int64_t>(4 * kPartSize),
                            .partSize = static_cast<std::int64_t>(kPartSize)};
    record.md5Sum = CheckpointRecordDigest(record);
    ASSERT_TRUE(WriteRecordFile(RecordPath(), CheckpointRecordText(record)));

    UploadStatistics statistics;
    const auto outcome = UploadObject(client_, Request(), statistics);
    ASSERT_TRUE(outcome) << outcome.GetError().code;
    ExpectStoredIntact();
    EXPECT_NE(statistics.uploadId, "FORGOTTEN-UPLOAD");
    EXPECT_EQ(statistics.partsSent, 4u);
}

TEST_F(UploadObjectTest, CancelEndsWithDisabledRequestsAndKeepsTheRecord) {
    WriteTestFile(file_, 30 * kPartSize);
    UploadObjectRequest request = Request(2);
    // A separate client is disabled, so the fixture's client_ stays usable for the resuming run.
    const StorageClient client = bed_->MakeClient();
    std::atomic<int> partsDone{0};
    // The callback runs on part threads, hence the atomic counter. Once the third part completes,
    // all further requests on that client are refused.
    request.SetPartCompletion([&](const PartRecord&, bool) {
        if (++partsDone == 3)
            client.DisableRequest();
    });
    const auto outcome = UploadObject(client, request);
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.GetError().code, "ClientError:100002");
    EXPECT_EQ(outcome.GetError().message, "Disable all requests by upper.");
    EXPECT_TRUE(std::filesystem::exists(RecordPath()));
    // With two threads, at most one more part can finish after the third, so the callback sees at
    // most four.
    EXPECT_LE(partsDone.load(), 4);

    UploadStatistics resumed;
    ASSERT_TRUE(UploadObject(client_, Request(), resumed));
    ExpectStoredIntact();
    EXPECT_TRUE(resumed.resumed);
    EXPECT_GE(resumed.partsAlreadyStored, 2u);
}

// Faults within what the client retries or corrects: the object arrives intact.
TEST_F(UploadObjectTest, SurvivesRecoverableFaults) {
    // Each rule stays within what the client retries or corrects: error statuses on parts and on
    // the initiate request, connections reset mid-body, an 8-second stall, and a service clock an
    // hour off.
    const char* const faults[] = {
        R"({"status":{"code":503,"count":3,"match":"partNumber="}})",
        R"({"status":{"code":500,"count":2,"match":"?uploads"}})",
        R"({"reset":{"afterBytes":30000,"count":3,"match":"partNumber="}})",
        R"({"stall":{"seconds":8,"afterBytes":1000,"count":1,"match":"partNumber="}})",
        R"({"clockSkewSeconds":3600})",
    };
    std::uint32_t seed = 10;
    for (const char* fault : faults) {
        SCOPED_TRACE(fault);
        bed_->ClearFaults();
        // A new seed for each fault, with 8 full parts plus 99 bytes, gives 9 parts. A stored
        // object left over from the previous fault therefore cannot match.
        WriteTestFile(file_, 8 * kPartSize + 99, seed++);
        bed_->InjectFaults(fault);
        const auto outcome = UploadObject(client_, Request());
        ASSERT_TRUE(outcome) << outcome.GetError().code << " " << outcome.GetError().message;
        ExpectStoredIntact();
    }
}

// Cuts and stalls of the requests around the parts: the one that starts the upload, the
// listing of a resumed one and the completion. A cut one is sent again; a stalled one waited
// for, as long as curl still counts the bytes sent before as progress.
TEST_F(UploadObjectTest, SurvivesCutsAndStallsOfInitiateListAndComplete) {
    ClientSettings settings = StorageTestBed::FastRetrySettings();
    settings.stallTimeoutMs = 1000;
    const StorageClient impatient = bed_->MakeClient(settings);
    WriteTestFile(file_, 6 * kPartSize, 41);
    FailOnePart(4);
    // The fault rules, in order: the first listing of stored parts is reset, and the completion
    // POST stalls for 2 seconds.
    bed_->InjectFaults(R"({"reset":{"count":1,"match":"GET /"},
                          "stall":{"seconds":2,"count":1,"match":"POST /"}})");
    const auto started = std::chrono::steady_clock::now();
    UploadStatistics resumed;
    const auto outcome = UploadObject(impatient, Request(), resumed);
    ASSERT_TRUE(outcome) << outcome.GetError().code << " " << outcome.GetError().message;
    // The run lasts at least the 2-second stall even though the stall timeout is 1 second. Exactly
    // one completion POST shows it was waited out, not retried.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << "stalled";
    ExpectStoredIntact();
    EXPECT_TRUE(resumed.resumed);
    EXPECT_EQ(bed_->CountRequests("GET", "uploadId="), 2) << "the listing was cut once";
    EXPECT_EQ(bed_->CountRequests("POST", "?uploadId="), 1);

    bed_->ClearFaults();
    bed_->ForgetRequests();
    // A new key means no record, so this run initiates a fresh upload. Two resets of the initiate
    // request make three attempts. Part connections are closed after their answers three times.
    key_ += "-fresh";
    bed_->InjectFaults(R"({"reset":{"count":2,"match":"?uploads"},
                          "closeAfterAnswer":{"count":3,"match":"partNumber="}})");
    ASSERT_TRUE(UploadObject(impatient, Request()));
    ExpectStoredIntact();
    EXPECT_EQ(bed_->CountRequests("POST", "?uploads"), 3) << "the start was cut twice";
}

TEST_F(UploadObjectTest, WrongCrcFromTheServiceIsReportedNotAccepted) {
    WriteTestFile(file_, 5 * kPartSize);
    // A wrong CRC in a part's answer fails the upload with "ClientError:100001" before anything is
    // assembled.
    bed_->InjectFaults(R"({"wrongCrc":{"count":100,"match":"partNumber=2&"}})");
    const auto partOutcome = UploadObject(client_, Request());
    ASSERT_FALSE(partOutcome);
    EXPECT_EQ(partOutcome.GetError().code, "ClientError:100001");
    EXPECT_EQ(bed_->StoredObjectMd5(key_), "");

    bed_->ClearFaults();
    // A wrong CRC on the completion answer gives "CrcCheckError", and the record stays for a later
    // run.
    bed_->InjectFaults(R"({"wrongCrc":{"count":100,"match":"?uploadId="}})");
    const auto completeOutcome = UploadObject(client_, Request());
    ASSERT_FALSE(completeOutcome);
    EXPECT_EQ(completeOutcome.GetError().code, "CrcCheckError");
    EXPECT_EQ(completeOutcome.GetError().message, "ResumableUpload Object CRC Checksum fail.");
    EXPECT_TRUE(std::filesystem::exists(RecordPath()));
}

TEST_F(UploadObjectTest, FileChangedDuringTheUploadIsNotAssembled) {
    WriteTestFile(file_, 6 * kPartSize);
    // With one thread the callback runs in part order. The file time is moved once, right after
    // the first part.
    UploadObjectRequest request = Request(1);
    bool touched = false;
    request.SetPartCompletion([&](const PartRecord&, bool) {
        if (!touched) {
            touched = true;
            std::filesystem::last_write_time(
                file_, std::filesystem::last_write_time(file_) + std::chrono::seconds(5));
        }
    });
    const auto outcome = UploadObject(client_, request);
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.GetError().code, "ValidateError");
    EXPECT_EQ(bed_->StoredObjectMd5(key_), "");
    // The change is caught before completion: no completion POST is sent and nothing is stored.
    EXPECT_EQ(bed_->CountRequests("POST", "?uploadId="), 0);
}

// The service lists at most a page of parts at a time: a resumed upload with more parts than a
// page reads every page before it decides what to send.
TEST(UploadObjectPagingTest, ResumeReadsEveryPageOfStoredParts) {
    // This bed lists at most 5 parts per page.
    const StorageTestBed bed({"--list-parts-page-size", "5"});
    const StorageClient client = bed.MakeClient();
    const TemporaryDirectory directory;
    const std::string file = (directory.Path() / "game.zip").string();
    const std::string checkpoints = directory.Path().string();
    // 18 full parts plus 7 bytes makes 19 parts. Refusing part 17 leaves 18 stored.
    WriteTestFile(file, 18 * kPartSize + 7, 42);
    const UploadObjectRequest request(kBucket, "paged.zip", file, checkpoints, kPartSize, 3);

    bed.InjectFaults(R"({"status":{"code":400,"count":100,"match":"partNumber=17&"}})");
    ASSERT_FALSE(UploadObject(client, request));
    bed.ClearFaults();
    bed.ForgetRequests();

    UploadStatistics resumed;
    const UploadObjectRequest again(kBucket, "paged.zip", file, checkpoints, kPartSize, 3);
    ASSERT_TRUE(UploadObject(client, again, resumed));
    EXPECT_EQ(bed.StoredObjectMd5("paged.zip"), FileMd5(file));
    EXPECT_EQ(resumed.partsAlreadyStored, 18u);
    EXPECT_EQ(resumed.partsSent, 1u);
    // Reading 18 stored parts in pages of 5 takes four listings: 5, 5, 5 and 3.
    EXPECT_EQ(bed.CountRequests("GET", "uploadId="), 4) << "18 parts in pages of 5";
}

TEST_F(UploadObjectTest, WithoutCheckpointDirectoryNothingIsRecorded) {
    WriteTestFile(file_, 3 * kPartSize);
    // An empty checkpoint directory turns checkpointing off. The upload still succeeds, and no
    // file is written anywhere in the checkpoints folder.
    const UploadObjectRequest request(kBucket, key_, file_, "", kPartSize, 6);
    ASSERT_TRUE(UploadObject(client_, request));
    ExpectStoredIntact();
    EXPECT_TRUE(std::filesystem::is_empty(checkpoints_));
}

}  // namespace
}  // namespace CloudStorage::OSS
