#include "upload/job/PackageUpload.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "DevServerProcess.h"
#include "StorageTestBed.h"
#include "service/PasswordCredential.h"
#include "upload/job/JobFailureCodes.h"
#include "upload/job/PackagePreparation.h"
#include "upload/job/StorageCredentialsFetch.h"
#include "upload/job/UploadDestination.h"

namespace orlo::upload {
namespace {

using orlo::testing::StorageTestBed;
using orlo::testing::TemporaryDirectory;
using orlo::testing::WriteTestFile;

constexpr std::int32_t kDemoGame = 1001;

// Changes 8 bytes at `offset` and nothing else: same size, same name.
void OverwriteBytes(const std::string& path, std::uint64_t offset) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(offset));
    file.write("CHANGED!", 8);
}

// Everything the job told, in order; optionally cancels the upload at a chosen progress.
class RecordingObserver final : public UploadJobObserver {
public:
    void OnPrepared(const PendingPackage& package, std::chrono::steady_clock::duration) override {
        const std::lock_guard lock(mutex);
        prepared = package;
    }
    void OnPreparingAgain() override {
        const std::lock_guard lock(mutex);
        ++preparedAgain;
    }
    void OnJobStarted(const std::string& objectKey) override {
        const std::lock_guard lock(mutex);
        keys.push_back(objectKey);
    }
    void OnProgress(const UploadProgressReport& report) override {
        std::function<void()> action;
        {
            const std::lock_guard lock(mutex);
            progress.push_back(report.percentMille);
            if (cancelAtPerMille > 0 && report.percentMille >= cancelAtPerMille) {
                cancelAtPerMille = 0;
                action = onCancelPoint;
            }
        }
        if (action)
            action();
    }
    void OnSucceeded(const UploadSuccess&) override {
        const std::lock_guard lock(mutex);
        ++successes;
    }
    void OnFailed(const UploadFailure& failure) override {
        const std::lock_guard lock(mutex);
        failures.push_back(failure);
    }

    std::mutex mutex;
    PendingPackage prepared;
    std::vector<std::string> keys;
    std::vector<std::int32_t> progress;
    int successes = 0;
    int preparedAgain = 0;
    std::vector<UploadFailure> failures;
    std::int32_t cancelAtPerMille = 0;
    std::function<void()> onCancelPoint;
};

class PackageUploadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        bed_ = std::make_unique<StorageTestBed>();
        bed_->Server().ExportServiceAddresses();
        service_ = std::make_unique<service::ServiceClient>(service::ServiceEndpoints::FromBuild());
        service::DeveloperSession session;
        std::string errorText;
        ASSERT_EQ(service_->SignIn("demo", service::MakePasswordCredential("demo1234"), session,
                                   errorText),
                  service::ResponseResult::Succeeded)
            << errorText;
        token_ = session.userId;
    }
    static void TearDownTestSuite() {
        service_.reset();
        bed_.reset();
    }
    void SetUp() override {
        bed_->ClearFaults();
        bed_->ForgetRequests();
    }

    PendingPackage Package(std::uint64_t size, std::uint32_t seed) const {
        const auto path = directory_.Path() / ("build-" + std::to_string(seed) + ".zip");
        WriteTestFile(path, size, seed);
        return PendingPackage{
            .gameId = kDemoGame, .filePath = path.string(), .packageName = "build"};
    }

    static UploadJobSettings SmallParts() {
        UploadJobSettings settings;
        settings.partSize = 102400;
        settings.clientSettings = StorageTestBed::FastRetrySettings();
        return settings;
    }

    static std::unique_ptr<StorageTestBed> bed_;
    static std::unique_ptr<service::ServiceClient> service_;
    static std::string token_;
    TemporaryDirectory directory_;
};

std::unique_ptr<StorageTestBed> PackageUploadTest::bed_;
std::unique_ptr<service::ServiceClient> PackageUploadTest::service_;
std::string PackageUploadTest::token_;

TEST_F(PackageUploadTest, StartUploadsWithTemporaryKeysAndReportsProgress) {
    auto observer = std::make_shared<RecordingObserver>();
    PackageUpload upload(Package(3 * 1024 * 1024 + 5, 1), observer);
    const UploadJobResult result = upload.Start(*service_, token_);
    ASSERT_TRUE(result) << result.GetError().code << " " << result.GetError().message;

    const PendingPackage package = upload.Package();
    EXPECT_EQ(package.sizeMiB, 3);
    EXPECT_EQ(observer->prepared.digest, package.digest);
    EXPECT_EQ(result.GetResult().objectKey, ObjectKeyFor(package));
    EXPECT_EQ(bed_->StoredObjectMd5(ObjectKeyFor(package)), package.digest);
    EXPECT_EQ(observer->successes, 1);
    ASSERT_FALSE(observer->progress.empty());
    EXPECT_TRUE(std::is_sorted(observer->progress.begin(), observer->progress.end()));
    EXPECT_EQ(observer->progress.back(), 1000);
    EXPECT_EQ(std::count(observer->progress.begin(), observer->progress.end(), 0), 0);

    // The temporary keys go with their security token.
    // The test's own read-back uses a long-term key; the upload's requests carry the token.
    for (const Json::Value& request : bed_->Requests()) {
        if (request["method"].asString() != "GET") {
            EXPECT_FALSE(request["securityToken"].asString().empty());
        }
    }
}

// The store judges the keys the platform issued: those of another game, of another token or
// past their hour of life do not store a package.
TEST_F(PackageUploadTest, KeysTheStoreRefusesEndTheUploadWithTheirCode) {
    const struct {
        const char* what;
        std::int32_t keysForGame;
        std::string faults;  // "{key}" stands for the key id
        const char* code;
        FailureIndex index;
    } cases[] = {
        {"another game's keys", 1002, "", "AccessDenied", FailureIndex::AccessDenied},
        {"refused key", kDemoGame, R"({"refuseKeys":["{key}"]})", "InvalidAccessKeyId",
         FailureIndex::UnknownKey},
        {"expired key", kDemoGame, R"({"clockSkewSeconds":7200})", "SecurityTokenExpired",
         FailureIndex::Interrupted},
    };
    std::uint32_t seed = 20;
    for (const auto& c : cases) {
        bed_->ClearFaults();
        auto observer = std::make_shared<RecordingObserver>();
        PackageUpload upload(Package(3 * 102400, ++seed), observer, SmallParts());
        ASSERT_FALSE(upload.Prepare());
        StorageCredentialsFetch keys = FetchStorageCredentials(*service_, c.keysForGame, token_);
        ASSERT_EQ(keys.result, service::ResponseResult::Succeeded) << c.what;
        std::string faults = c.faults;
        if (const auto at = faults.find("{key}"); at != std::string::npos)
            faults.replace(at, 5, keys.credentials.accessKeyId);
        if (!faults.empty())
            bed_->InjectFaults(faults);
        upload.SetCredentials(keys.credentials);
        const UploadJobResult result = upload.RunUploadJob();
        ASSERT_FALSE(result) << c.what;
        EXPECT_EQ(result.GetError().code, c.code) << c.what;
        EXPECT_EQ(result.GetError().index, c.index) << c.what;
    }
}

TEST_F(PackageUploadTest, RetryAfterAFailureResumesTheSameUpload) {
    auto observer = std::make_shared<RecordingObserver>();
    PackageUpload upload(Package(12 * 102400, 2), observer, SmallParts());
    bed_->InjectFaults(R"({"status":{"code":400,"count":100,"match":"partNumber=4&"}})");
    const UploadJobResult first = upload.Start(*service_, token_);
    ASSERT_FALSE(first);
    EXPECT_EQ(first.GetError().index, FailureIndex::Interrupted);

    bed_->ClearFaults();
    const UploadJobResult second = upload.RunUploadJob();
    ASSERT_TRUE(second) << second.GetError().code;
    EXPECT_TRUE(second.GetResult().statistics.resumed);
    EXPECT_EQ(second.GetResult().statistics.partsSent, 1u);
    ASSERT_EQ(observer->keys.size(), 2u);
    EXPECT_EQ(observer->keys[0], observer->keys[1]);
    EXPECT_EQ(bed_->StoredObjectMd5(observer->keys[1]), upload.Package().digest);
}

// Cancel comes from another thread while part threads are inside the upload: the job and its
// client must stay valid until the job thread returns (run under a sanitizer to see misuse).
TEST_F(PackageUploadTest, CancelDuringTheUploadEndsItAndLeavesItResumable) {
    auto observer = std::make_shared<RecordingObserver>();
    auto upload = std::make_shared<PackageUpload>(Package(40 * 102400, 3), observer, SmallParts());
    observer->cancelAtPerMille = 200;
    // The part thread waits for the other thread's cancel, so it lands inside the parts phase
    // however slowly the threads are scheduled.
    // A weak hold: the upload holds the observer, which must not hold the upload in turn.
    observer->onCancelPoint = [weak = std::weak_ptr(upload)] {
        if (const auto held = weak.lock())
            std::thread([held] { held->Cancel(); }).join();
    };

    const UploadJobResult result = upload->Start(*service_, token_);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.GetError().index, FailureIndex::Cancelled);
    EXPECT_EQ(result.GetError().code, "ClientError:100002");
    EXPECT_TRUE(upload->IsCancelled());

    // A cancelled upload stays cancelled.
    EXPECT_EQ(upload->RunUploadJob().GetError().index, FailureIndex::Cancelled);

    // The next upload of the same file continues the recorded upload.
    auto again = std::make_shared<RecordingObserver>();
    PackageUpload resumed(upload->Package(), again, SmallParts());
    const UploadJobResult finished = resumed.Start(*service_, token_);
    ASSERT_TRUE(finished) << finished.GetError().code;
    EXPECT_TRUE(finished.GetResult().statistics.resumed);
    EXPECT_GT(finished.GetResult().statistics.partsAlreadyStored, 0u);
    EXPECT_EQ(bed_->StoredObjectMd5(finished.GetResult().objectKey), resumed.Package().digest);
}

// A cancel that aborts a request in mid-body (here a single-request upload held by a stalled
// server) is still a cancel, not an interruption with the transport's abort code.
TEST_F(PackageUploadTest, CancelAbortingARequestInFlightIsReportedAsCancelled) {
    bed_->InjectFaults(R"({"stall":{"seconds":20,"afterBytes":1000}})");
    auto upload = std::make_shared<PackageUpload>(
        Package(100 * 1024, 4), std::make_shared<RecordingObserver>(), SmallParts());
    std::thread canceller([upload] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        upload->Cancel();
    });
    const UploadJobResult result = upload->Start(*service_, token_);
    canceller.join();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.GetError().index, FailureIndex::Cancelled);
    EXPECT_EQ(result.GetError().code, "ClientError:100002");
}

TEST_F(PackageUploadTest, CancelBeforeTheJobStartsSendsNothing) {
    auto observer = std::make_shared<RecordingObserver>();
    PackageUpload upload(Package(1024, 4), observer);
    ASSERT_FALSE(upload.Prepare());
    upload.Cancel();
    const UploadJobResult result = upload.RunUploadJob();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.GetError().index, FailureIndex::Cancelled);
    EXPECT_EQ(bed_->Requests().size(), 0u);
}

// Neither cannot be helped by trying again, so neither may look like an interruption to resume.
TEST_F(PackageUploadTest, CheckpointDirectoryThatCannotBeMadeOrWrittenIsReported) {
    const auto blocker = directory_.Path() / "not-a-directory";
    std::ofstream(blocker) << "x";
    const struct {
        const char* name;
        std::string parent;
        std::string fileName;
    } cases[] = {
        {"parent is a file", (blocker / "cp").string(), "build.zip"},
        // The directory's name is the zip's name and 37 more characters.
        {"name too long", "", std::string(230, 'b') + ".zip"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UploadJobSettings settings = SmallParts();
        settings.checkpointParent = c.parent;
        const auto file = directory_.Path() / c.fileName;
        WriteTestFile(file, 3 * 102400, 5);
        auto observer = std::make_shared<RecordingObserver>();
        PackageUpload upload(
            PendingPackage{.gameId = kDemoGame, .filePath = file.string(), .packageName = "b"},
            observer, settings);
        const UploadJobResult result = upload.Start(*service_, token_);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.GetError().code, kCheckpointDirectoryUnusableCode);
        EXPECT_NE(result.GetError().message.find("cannot be used"), std::string::npos)
            << result.GetError().message;
        EXPECT_FALSE(result.GetError().checkpointKept);
    }
    EXPECT_EQ(bed_->CountRequests("POST", "uploads"), 0);
}

// The GUI's "是" and the command line's retry both run another job: a file that changed since
// its digest was taken gets a new digest, a new object key and a new checkpoint directory.
TEST_F(PackageUploadTest, FileChangedBeforeARetryIsPreparedAgain) {
    auto observer = std::make_shared<RecordingObserver>();
    PackageUpload upload(Package(12 * 102400, 6), observer, SmallParts());
    bed_->InjectFaults(R"({"status":{"code":400,"count":100,"match":"partNumber=4&"}})");
    ASSERT_FALSE(upload.Start(*service_, token_));
    const PendingPackage first = upload.Package();
    bed_->ClearFaults();

    OverwriteBytes(first.filePath, 5000);
    const UploadJobResult second = upload.RunUploadJob();
    ASSERT_TRUE(second) << second.GetError().code << " " << second.GetError().message;
    const PendingPackage retried = upload.Package();
    EXPECT_EQ(retried.digest, orlo::testing::FileMd5(retried.filePath));
    EXPECT_NE(retried.digest, first.digest);
    EXPECT_EQ(observer->preparedAgain, 1);
    ASSERT_EQ(observer->keys.size(), 2u);
    EXPECT_NE(observer->keys[1], observer->keys[0]);
    EXPECT_FALSE(second.GetResult().statistics.resumed);
    EXPECT_NE(CheckpointDirectoryFor(retried), CheckpointDirectoryFor(first));
    EXPECT_EQ(bed_->StoredObjectMd5(observer->keys[1]), retried.digest);
    EXPECT_EQ(bed_->StoredObjectMd5(observer->keys[0]), "");
}

// A change while the parts go up: nothing is completed, nothing of the upload may be resumed,
// and the next attempt starts over with the file as it is now. A file that shrank ends at once,
// not after each missing part has stalled for the stall time-out, attempt after attempt.
TEST_F(PackageUploadTest, FileChangedDuringTheUploadFailsAndTheNextAttemptStartsOver) {
    constexpr std::uint64_t kSize = 40 * 102400;
    const struct {
        const char* name;
        void (*change)(const std::string& path);
    } cases[] = {
        {"8 bytes overwritten", [](const std::string& path) { OverwriteBytes(path, 39 * 102400); }},
        {"truncated to half",
         [](const std::string& path) { std::filesystem::resize_file(path, kSize / 2); }},
    };
    std::uint32_t seed = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bed_->ForgetRequests();
        auto observer = std::make_shared<RecordingObserver>();
        UploadJobSettings settings = SmallParts();
        settings.threadCount = 2;
        PackageUpload upload(Package(kSize, seed++), observer, settings);
        std::chrono::steady_clock::time_point changed;
        observer->cancelAtPerMille = 300;
        observer->onCancelPoint = [&] {
            c.change(upload.Package().filePath);
            changed = std::chrono::steady_clock::now();
        };

        const UploadJobResult result = upload.Start(*service_, token_);
        const auto failedAfter = std::chrono::steady_clock::now() - changed;
        ASSERT_FALSE(result);
        EXPECT_EQ(result.GetError().code, kPackageFileChangedCode);
        EXPECT_NE(result.GetError().message.find("changed while it was being uploaded"),
                  std::string::npos);
        EXPECT_FALSE(result.GetError().checkpointKept);
        const PendingPackage first = upload.Package();
        EXPECT_TRUE(std::filesystem::is_empty(CheckpointDirectoryFor(first)));
        EXPECT_EQ(bed_->CountRequests("POST", "?uploadId="), 0) << "never completed";
        // No part went out twice: a short body is not retried.
        EXPECT_LE(bed_->CountRequests("PUT", "partNumber="), 40);
        EXPECT_LT(failedAfter, std::chrono::seconds(5)) << "the stall time-out";
        std::cout << c.name << ": failed " << std::chrono::duration<double>(failedAfter).count()
                  << " s after the change\n";

        const UploadJobResult again = upload.RunUploadJob();
        ASSERT_TRUE(again) << again.GetError().code << " " << again.GetError().message;
        const PendingPackage second = upload.Package();
        EXPECT_NE(second.digest, first.digest);
        EXPECT_EQ(bed_->StoredObjectMd5(again.GetResult().objectKey), second.digest);
        EXPECT_EQ(second.digest, orlo::testing::FileMd5(second.filePath));
    }
}

// A write too quick for the file's times to show: the service's CRC-64 of the stored object
// tells it from the digested bytes.
TEST_F(PackageUploadTest, ObjectWhoseCrcIsNotTheDigestedBytesIsNoSuccess) {
    for (const std::uint64_t size : {std::uint64_t{50000}, std::uint64_t{5 * 102400}}) {
        SCOPED_TRACE(size);
        PendingPackage package = Package(size, 30 + static_cast<std::uint32_t>(size % 7));
        ASSERT_FALSE(PreparePackage(package));
        package.digestedFile->crc64 ^= 1;
        StorageCredentialsFetch fetch = FetchStorageCredentials(*service_, kDemoGame, token_);
        auto observer = std::make_shared<RecordingObserver>();
        PackageUploadJob job(package, fetch.credentials, observer, SmallParts());
        const UploadJobResult result = job.Run();
        ASSERT_FALSE(result);
        EXPECT_EQ(result.GetError().code, kPackageFileChangedCode);
        EXPECT_EQ(observer->successes, 0);
    }
}

// The cache may hold an entry whose file changed in the same tick of the file system's clock as
// its reading, which its identity cannot show: the stored object's CRC-64 shows it, and the
// entry must go, or every later run would upload under the same wrong digest.
TEST_F(PackageUploadTest, ADigestCacheEntryThatTheUploadProvesWrongIsForgotten) {
    PendingPackage package = Package(5 * 102400, 40);
    std::this_thread::sleep_for(DigestCache::kSettleTime + std::chrono::milliseconds(50));
    ASSERT_FALSE(PreparePackage(package));
    UploadJobSettings settings = SmallParts();
    settings.digestCacheFile = (directory_.Path() / "digests.txt").string();
    const DigestCache cache(settings.digestCacheFile);
    ASSERT_TRUE(cache.Record({.path = package.filePath,
                              .identity = package.digestedFile->identity,
                              .md5 = "0123456789ABCDEF0123456789ABCDEF",
                              .crc64 = package.digestedFile->crc64 ^ 1},
                             WallClockNanoseconds()));

    auto observer = std::make_shared<RecordingObserver>();
    PackageUpload upload(package, observer, settings);
    const UploadJobResult first = upload.Start(*service_, token_);
    ASSERT_FALSE(first);
    EXPECT_EQ(first.GetError().code, kPackageFileChangedCode);
    EXPECT_TRUE(observer->prepared.digestedFile->fromCache);
    EXPECT_EQ(observer->prepared.digest, "0123456789ABCDEF0123456789ABCDEF");

    const UploadJobResult second = upload.RunUploadJob();
    ASSERT_TRUE(second) << second.GetError().code << " " << second.GetError().message;
    EXPECT_EQ(observer->preparedAgain, 1);
    EXPECT_FALSE(observer->prepared.digestedFile->fromCache);
    EXPECT_EQ(upload.Package().digest, package.digest);
    EXPECT_EQ(bed_->StoredObjectMd5(second.GetResult().objectKey), package.digest);
    // What the second reading found replaced the wrong entry.
    const std::optional<DigestCacheEntry> entry =
        cache.Lookup(package.filePath, package.digestedFile->identity);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->md5, package.digest);
    EXPECT_EQ(entry->crc64, package.digestedFile->crc64);
}

}  // namespace
}  // namespace orlo::upload
