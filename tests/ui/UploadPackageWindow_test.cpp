/*
 * Drives the package upload window end to end against a local storage test bed and a signed-in
 * service client, and checks what it shows, which boxes it raises, what it tells the main window
 * and what reaches storage. Each test opens the window through Open over a probe window that
 * stands in for the main window, with a JobWatcher attached as companion so that outcomes can
 * still be read after the window has gone. Boxes are answered from a MsgboxAnswerer timer, because
 * each box blocks in its own modal loop, and WaitUntilGone then waits for the window's deletion.
 * Some tests slow the transfer with FixedSendRate or delay credentials, and feed the window
 * hand-built WM_UPLOAD_* messages carrying its own UploadId. TearDown waits until the watcher has
 * seen expectedOutcomes_ outcomes, so each test sets that count to the number of job runs it
 * causes.
 */
#include "ui/UploadPackageWindow.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <iostream>
#include <mutex>
#include <optional>
#include <vector>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "DevServerProcess.h"
#include "ProbeWindow.h"
#include "StorageTestBed.h"
#include "UiTestSupport.h"
#include "WindowTestSupport.h"
#include "oss/http/TransferCallbacks.h"
#include "ui/CommonMsgbox.h"
#include "ui/SharedPendingPackage.h"
#include "ui/UploadWindowObserver.h"
#include "ui/WindowClassNames.h"
#include "ui/WindowMessages.h"
#include "upload/job/UploadDestination.h"
#include "upload/resumable/CheckpointRecord.h"

namespace orlo::ui {
namespace {

using orlo::testing::FileMd5;
using orlo::testing::StorageTestBed;
using orlo::testing::TemporaryDirectory;
using orlo::testing::WaitUntil;
using orlo::testing::WriteTestFile;

// Used both for file sizes and for the whole-MiB figures the window shows, e.g. (3 * kMiB + 4096)
// / kMiB = 3.
constexpr std::uint64_t kMiB = 1024 * 1024;
// The record's gameId; storage requests carry it as the "1001_" prefix of the object name.
constexpr std::int32_t kDemoGame = 1001;
// Compared exactly with the text MsgboxAnswerer reads from a box's messageLabel, so the window's
// wording and these constants must change together.
constexpr char16_t kSucceededText[] = u"上传成功, 构建完成后会发送一份邮件到您的邮箱";
constexpr char16_t kInterruptedText[] = u"上传中断，请重新上传。";
const QString kPackageFileChangedText = QStringLiteral("上传期间程序包文件被修改，请重新上传。");

// Everything the upload told its window, as it was told, for checks after the window has gone.
class JobWatcher final : public upload::UploadJobObserver {
public:
    // Called from the upload worker rather than the UI thread, hence the lock in every member;
    // each job run adds one key, so the number of keys is the number of runs started.
    void OnJobStarted(const std::string& objectKey) override {
        const std::lock_guard lock(mutex_);
        keys_.push_back(objectKey);
    }
    // Only the latest report is kept; LastPerMille reads it to tell that bytes are moving.
    void OnProgress(const upload::UploadProgressReport& report) override {
        const std::lock_guard lock(mutex_);
        lastProgress_ = report;
    }
    // One entry per run that ends well; Outcomes adds these to the failures so TearDown can wait
    // for runs to end either way.
    void OnSucceeded(const upload::UploadSuccess& success) override {
        const std::lock_guard lock(mutex_);
        successes_.push_back(success);
    }
    void OnFailed(const upload::UploadFailure& failure) override {
        const std::lock_guard lock(mutex_);
        failures_.push_back(failure);
    }

    std::size_t Outcomes() const {
        const std::lock_guard lock(mutex_);
        return successes_.size() + failures_.size();
    }
    // The getters return copies taken under the lock, so a caller can go through them while the
    // worker keeps appending.
    std::vector<std::string> Keys() const {
        const std::lock_guard lock(mutex_);
        return keys_;
    }
    std::vector<upload::UploadSuccess> Successes() const {
        const std::lock_guard lock(mutex_);
        return successes_;
    }
    std::vector<upload::UploadFailure> Failures() const {
        const std::lock_guard lock(mutex_);
        return failures_;
    }
    std::int32_t LastPerMille() const {
        const std::lock_guard lock(mutex_);
        return lastProgress_.percentMille;
    }

private:
    // mutable so that the const getters can lock it.
    mutable std::mutex mutex_;
    std::vector<std::string> keys_;
    upload::UploadProgressReport lastProgress_;
    std::vector<upload::UploadSuccess> successes_;
    std::vector<upload::UploadFailure> failures_;
};

// Answers message boxes as they appear. A box runs its own modal loop inside the handler that
// showed it, so only a timer reaches it. `onBox` sees each box first and names the button to
// press ("okButton" when it returns an empty name).
class MsgboxAnswerer final {
public:
    using Decide = std::function<QString(CCommonMsgbox& box, const QString& message)>;

    // The 5 ms timer also fires inside a box's modal loop, so Poll runs while the handler that
    // showed the box is still blocked; polling lasts as long as this object.
    explicit MsgboxAnswerer(Decide onBox = {}) : onBox_(std::move(onBox)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start(5);
    }

    const QStringList& Messages() const { return messages_; }

private:
    void Poll() {
        auto* box =
            orlo::testing::FindOpenWindow<CCommonMsgbox>(QString::fromUtf16(kMsgboxClassName));
        // The handle check keeps a box that was clicked but has not yet closed from being answered
        // and recorded a second time.
        if (!box || box->Handle() == lastAnswered_)
            return;
        lastAnswered_ = box->Handle();
        // The message is read and recorded before onBox_ runs, so the callback receives it and it
        // is kept whatever the callback does.
        const QString message = box->FindControl<QLabel>(QStringLiteral("messageLabel"))->text();
        messages_ << message;
        // An empty name, or no callback at all, falls back to okButton, which the tests use as the
        // yes answer to the interruption box.
        QString button = onBox_ ? onBox_(*box, message) : QString();
        if (button.isEmpty())
            button = QStringLiteral("okButton");
        box->FindControl<QPushButton>(button)->click();
    }

    Decide onBox_;
    QTimer timer_;
    QStringList messages_;
    // kNoWindow until the first answer, so the first box found always differs from it.
    window::WindowHandle lastAnswered_ = window::kNoWindow;
};

// Counts how often a widget is shown.
class ShowCounter final : public QObject {
public:
    // Counts only shows after installation; a show that happened earlier is not seen.
    explicit ShowCounter(QWidget* widget) { widget->installEventFilter(this); }
    int Shows() const { return shows_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // The bool adds 0 or 1, and returning false still lets the widget handle every event.
        shows_ += event->type() == QEvent::Show;
        return false;
    }

private:
    int shows_ = 0;
};

// Holds every transfer of a client to a fixed rate, so that an upload is surely in flight.
class FixedSendRate final : public CloudStorage::OSS::SpeedLimiter {
public:
    // Rate in KiB per second; 128, for example, holds a 3 MiB file to about 24 s, long enough to
    // act while it is in flight.
    explicit FixedSendRate(std::int32_t kibPerSecond) : kibPerSecond_(kibPerSecond) {}
    std::int32_t RateKiBPerSecond() const override { return kibPerSecond_; }

private:
    std::int32_t kibPerSecond_;
};

// Each poll dispatches pending deferred-delete events, so that a window deleted through the event
// loop clears the QPointer within the wait; false means WaitUntil gave up.
bool WaitUntilGone(const QPointer<CUploadPackageWindow>& window) {
    return WaitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    });
}

class UploadPackageWindowTest : public ::testing::Test {
protected:
    // One test bed and one signed-in client serve every test of the suite; a failed sign-in stops
    // the setup with the service's text.
    static void SetUpTestSuite() {
        bed_ = std::make_unique<StorageTestBed>();
        bed_->Server().ExportServiceAddresses();
        client_ = orlo::testing::MakeServiceClient(bed_->Server().PlatformUrl());
        ASSERT_TRUE(orlo::testing::SignInDemo(*client_));
    }
    // The client goes before the bed whose server address it was built from.
    static void TearDownTestSuite() {
        client_.reset();
        bed_.reset();
    }

    // Faults and the request log live on the static bed across tests, so each test starts with
    // none and its request counts begin at zero.
    void SetUp() override {
        bed_->ClearFaults();
        bed_->ForgetRequests();
        // Stands in for the main window: receives WM_UPLOAD_DONE and shows the task bar title.
        mainWindow_ = std::make_unique<orlo::testing::ProbeWindow>(
            QString::fromUtf16(kMainWindowClassName),
            QStringLiteral("CommonMsgbox\\ComomnMsgbox.xml"));
        // Must exist before Open, which takes it as parent and sends it WM_UPLOAD_DONE.
        ASSERT_TRUE(mainWindow_->Create(nullptr, QString::fromUtf16(kMainWindowClassName),
                                        window::WS_OVERLAPPEDWINDOW | window::WS_VISIBLE));
    }

    // Fails here, rather than later, if a run never reports; workers report to watcher_ and use
    // the bed, both of which must still be alive.
    void TearDown() override {
        // No worker may outlive the test's collaborators.
        EXPECT_TRUE(WaitUntil([&] { return watcher_->Outcomes() >= expectedOutcomes_; }));
    }

    // The seed picks both the file's name and its bytes, so different seeds give different digests
    // and object keys, and one case cannot resume another's upload.
    std::filesystem::path PackageFile(std::uint64_t size, std::uint32_t seed = 1) {
        const auto path = directory_.Path() / ("nightly-" + std::to_string(seed) + ".zip");
        WriteTestFile(path, size, seed);
        return path;
    }

    // Opens the upload window for `file` over the main window stand-in.
    QPointer<CUploadPackageWindow> Open(const std::filesystem::path& file,
                                        std::int32_t throttleKiB = 0) {
        // Resetting to {} first keeps a digest or size left by an earlier Open in the same test
        // from carrying over into the next upload.
        package_.Update([&](upload::PendingPackage& record) {
            record = {};
            record.gameId = kDemoGame;
            record.gameName = "星海远征";
            record.packageName = "nightly-build";
            record.filePath = file.string();
        });
        UploadWindowOptions options;
        // Shared with the window, so reports stay readable after it is deleted.
        options.companion = watcher_;
        options.jobSettings.clientSettings = StorageTestBed::FastRetrySettings();
        // throttleKiB 0 leaves the limiter unset and the transfer runs at full speed.
        if (throttleKiB > 0)
            options.jobSettings.clientSettings.sendRateLimiter =
                std::make_shared<FixedSendRate>(throttleKiB);
        auto window = CUploadPackageWindow::Open(mainWindow_.get(), package_, *client_, options);
        // EXPECT rather than ASSERT, since ASSERT cannot return a value from a helper that returns
        // one; callers check the pointer again.
        EXPECT_FALSE(window.isNull());
        return window;
    }

    // Counts only WM_UPLOAD_DONE among everything the probe window recorded; loops clear the
    // recorded messages between cases.
    int UploadDoneMessages() const {
        const auto messages = mainWindow_->UserMessages();
        return static_cast<int>(std::count_if(messages.begin(), messages.end(),
                                              [](auto& m) { return m.id == WM_UPLOAD_DONE; }));
    }

    static QString Text(CUploadPackageWindow& window, const char* name) {
        return window.FindControl<QLabel>(QString::fromLatin1(name))->text();
    }

    // The window hides CheckMD5Label once the digest step is over; a deleted window counts as not
    // started.
    static bool JobStarted(const QPointer<CUploadPackageWindow>& window) {
        return window &&
               !window->FindControl<QLabel>(QStringLiteral("CheckMD5Label"))->isVisibleTo(window);
    }

    // Built from the same directory, file, bucket and key as the upload, so it names the file a
    // resumed run would read.
    std::string RecordPath() const {
        const upload::PendingPackage package = package_.Get();
        return CloudStorage::OSS::CheckpointRecordPath(upload::CheckpointDirectoryFor(package),
                                                       package.filePath, upload::kPackageBucket,
                                                       upload::ObjectKeyFor(package));
    }

    static std::unique_ptr<StorageTestBed> bed_;
    static std::unique_ptr<service::ServiceClient> client_;
    TemporaryDirectory directory_;
    SharedPendingPackage package_;
    // One watcher per test; TearDown compares its Outcomes with expectedOutcomes_.
    std::shared_ptr<JobWatcher> watcher_ = std::make_shared<JobWatcher>();
    std::size_t expectedOutcomes_ = 0;
    std::unique_ptr<orlo::testing::ProbeWindow> mainWindow_;
};

std::unique_ptr<StorageTestBed> UploadPackageWindowTest::bed_;
std::unique_ptr<service::ServiceClient> UploadPackageWindowTest::client_;

// Both cases run in one test and share the watcher, so expectedOutcomes_ grows by one per case.
TEST_F(UploadPackageWindowTest, UploadsToSuccessAndHandsOverToTheMainWindowFirst) {
    const struct {
        const char* name;
        std::uint64_t size;
        // Whether the file goes as a multipart upload, seen as one "?uploads" POST and four part
        // PUTs for 3 MiB + 4096 bytes.
        bool multipart;
        // TransferedLabel at the end: 300 KiB / kMiB = 0 gives "0MB/0MB", (3 MiB + 4096) / kMiB =
        // 3 gives "3MB/3MB".
        const char* transferred;
    } cases[] = {
        {"one request", 300 * 1024, false, "0MB/0MB"},
        {"three parts and a bit", 3 * kMiB + 4096, true, "3MB/3MB"},
    };
    std::uint32_t seed = 1;
    for (const auto& upload : cases) {
        SCOPED_TRACE(upload.name);
        // Both are cleared per case, so request and message counts cover this case only.
        bed_->ForgetRequests();
        mainWindow_->messages.clear();
        const auto file = PackageFile(upload.size, seed++);
        ++expectedOutcomes_;

        bool doneBeforeBoxClosed = false;
        QString percent, transferred, taskbarTitle;
        int barValue = -1;
        QPointer<CUploadPackageWindow> window;
        // The callback runs while the success box is open and the window still exists, the last
        // moment at which its final labels can be read.
        MsgboxAnswerer answerer([&](CCommonMsgbox&, const QString&) {
            // The main window hears of the success while the box is still open.
            doneBeforeBoxClosed = WaitUntil([&] { return UploadDoneMessages() == 1; });
            percent = Text(*window, "PercentLabel");
            transferred = Text(*window, "TransferedLabel");
            barValue =
                window->FindControl<QProgressBar>(QStringLiteral("UploadProgressBar"))->value();
            taskbarTitle = mainWindow_->windowTitle();
            return QString();
        });
        window = Open(file);
        ASSERT_TRUE(window);
        EXPECT_EQ(Text(*window, "AppNameLabel"), QStringLiteral("星海远征"));
        EXPECT_EQ(Text(*window, "PackageNameLabel"), QStringLiteral("nightly-build"));
        EXPECT_EQ(window->windowTitle(), QStringLiteral("UpLoadGameWindow"));
        ASSERT_TRUE(WaitUntilGone(window));

        EXPECT_EQ(answerer.Messages(), QStringList{QString::fromUtf16(kSucceededText)});
        EXPECT_TRUE(doneBeforeBoxClosed);
        EXPECT_EQ(UploadDoneMessages(), 1);
        EXPECT_EQ(percent, QStringLiteral("100.0%"));
        EXPECT_EQ(transferred, QString::fromLatin1(upload.transferred));
        // 1000 is the bar's full value, matching progress in per mille.
        EXPECT_EQ(barValue, 1000);
        // While the upload runs, the main window's title carries the percentage in front; after
        // the window has gone it is plain again.
        EXPECT_EQ(taskbarTitle, QStringLiteral("100% · OrloDeveloperToolMainWnd"));
        EXPECT_EQ(mainWindow_->windowTitle(), QStringLiteral("OrloDeveloperToolMainWnd"));

        // The registration finds digest and size in the main window's record.
        const upload::PendingPackage record = package_.Get();
        EXPECT_EQ(record.digest, FileMd5(file));
        // Whole MiB by integer division: 3 MiB + 4096 gives 3, and 300 KiB gives 0.
        EXPECT_EQ(record.sizeMiB, static_cast<std::int64_t>(upload.size / kMiB));
        EXPECT_EQ(bed_->CountRequests("POST", "?uploads"), upload.multipart ? 1 : 0);
        // Four parts for 3 MiB + 4096 bytes, as seven for 6 MiB + 100 below: one per whole MiB
        // plus one for the rest.
        EXPECT_EQ(bed_->CountRequests("PUT", "partNumber="), upload.multipart ? 4 : 0);
        // Every request for the object names it by game and digest.
        EXPECT_EQ(bed_->CountRequests("PUT", "1001_" + record.digest), upload.multipart ? 4 : 1);
        EXPECT_EQ(bed_->StoredObjectMd5(upload::ObjectKeyFor(record)), record.digest);
    }
}

TEST_F(UploadPackageWindowTest, InterruptionAnsweredYesResumesAndSendsOnlyTheMissingParts) {
    // Six whole MiB parts plus one of 100 bytes.
    constexpr std::size_t kParts = 7;
    const auto file = PackageFile(6 * kMiB + 100);
    // Refuses every request for part 3 with 400 up to 100 times, so retries cannot get past it and
    // the first run ends interrupted.
    bed_->InjectFaults(R"({"status":{"code":400,"count":100,"match":"partNumber=3&"}})");
    // One interrupted run and one resumed run.
    expectedOutcomes_ = 2;

    // Clearing faults while the interruption box is open lets the run that the yes answer starts
    // go through; forgetting requests makes the later counts cover only that run.
    MsgboxAnswerer answerer([&](CCommonMsgbox&, const QString& message) {
        if (message == QString::fromUtf16(kInterruptedText)) {
            bed_->ClearFaults();
            bed_->ForgetRequests();
        }
        return QStringLiteral("okButton");
    });
    auto window = Open(file);
    ASSERT_TRUE(WaitUntilGone(window));

    EXPECT_EQ(answerer.Messages(), (QStringList{QString::fromUtf16(kInterruptedText),
                                                QString::fromUtf16(kSucceededText)}));
    EXPECT_EQ(UploadDoneMessages(), 1);
    const auto keys = watcher_->Keys();
    ASSERT_EQ(keys.size(), 2u);
    // Same bytes, same digest, so both runs use the same object key.
    EXPECT_EQ(keys[0], keys[1]);
    ASSERT_EQ(watcher_->Failures().size(), 1u);
    EXPECT_EQ(watcher_->Failures()[0].index, upload::FailureIndex::Interrupted);

    ASSERT_EQ(watcher_->Successes().size(), 1u);
    const auto& resumed = watcher_->Successes()[0].statistics;
    // How many parts were stored before part 3 failed depends on timing, hence printed figures and
    // bounds rather than a fixed count.
    const std::size_t missing = kParts - resumed.partsAlreadyStored;
    std::cout << "resumed run: " << resumed.partsSent << " parts sent, " << missing << " of "
              << kParts << " parts were missing\n";
    EXPECT_TRUE(resumed.resumed);
    // At least part 3 was never stored.
    EXPECT_GE(missing, 1u);
    EXPECT_EQ(resumed.partsSent, missing);
    EXPECT_EQ(bed_->CountRequests("PUT", "partNumber="), static_cast<int>(missing));
    EXPECT_EQ(bed_->CountRequests("PUT", "partNumber=3&"), 1);
    // No new multipart upload is started; the resumed run goes on with the one in the checkpoint
    // record.
    EXPECT_EQ(bed_->CountRequests("POST", "?uploads"), 0);
    EXPECT_EQ(bed_->StoredObjectMd5(keys[1]), FileMd5(file));
}

TEST_F(UploadPackageWindowTest, InterruptionAnsweredNoOrClosedEndsWithoutRegistering) {
    std::uint32_t seed = 20;
    // Both end the interruption without another run; "cancleButton" is the name as the box has it.
    for (const char* answer : {"cancleButton", "closeButton"}) {
        SCOPED_TRACE(answer);
        // Part 2 is refused; 2 MiB + 10 bytes makes three parts.
        bed_->InjectFaults(R"({"status":{"code":400,"count":100,"match":"partNumber=2&"}})");
        mainWindow_->messages.clear();
        ++expectedOutcomes_;
        MsgboxAnswerer answerer(
            [&](CCommonMsgbox&, const QString&) { return QString::fromLatin1(answer); });
        auto window = Open(PackageFile(2 * kMiB + 10, seed++));
        ASSERT_TRUE(WaitUntilGone(window));
        EXPECT_EQ(answerer.Messages(), QStringList{QString::fromUtf16(kInterruptedText)});
        EXPECT_EQ(UploadDoneMessages(), 0);
        // Keys equal the runs counted so far, so no answer started a further run.
        EXPECT_EQ(watcher_->Keys().size(), expectedOutcomes_);  // no second attempt
        // A "?uploadId=" POST would complete the multipart upload; none means the object was never
        // put together.
        EXPECT_EQ(bed_->CountRequests("POST", "?uploadId="), 0);
        // SetUp does not run between iterations, so faults are cleared here before the next one
        // injects its own.
        bed_->ClearFaults();
    }
}

TEST_F(UploadPackageWindowTest, StorageRefusalsShowTheirTextAndClose) {
    const struct {
        const char* code;
        const char16_t* text;
    } refusals[] = {
        {"AccessDenied", u"没有上传权限"},
        {"InvalidAccessKeyId", u"上传凭证无效，请重新登录后再试。"},
    };
    std::uint32_t seed = 30;
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.code);
        // Every request gets 403 with an XML error body; its Code picks the text the box shows.
        bed_->InjectFaults(
            std::string(R"({"status":{"code":403,"count":100,"body":"<Error><Code>)") +
            refusal.code + R"(</Code><Message>no</Message></Error>"}})");
        ++expectedOutcomes_;
        // Without a callback every box gets okButton; these boxes only inform and the window
        // closes.
        MsgboxAnswerer answerer;
        // A 200 KiB file goes up in a single request.
        auto window = Open(PackageFile(200 * 1024, seed++));
        ASSERT_TRUE(WaitUntilGone(window));
        EXPECT_EQ(answerer.Messages(), QStringList{QString::fromUtf16(refusal.text)});
        EXPECT_EQ(UploadDoneMessages(), 0);
        bed_->ClearFaults();
    }
}

TEST_F(UploadPackageWindowTest, CloseButtonCancelsTheTransferAndKeepsTheCheckpointRecord) {
    const auto file = PackageFile(3 * kMiB);
    expectedOutcomes_ = 1;
    MsgboxAnswerer answerer;
    // 3 MiB at 128 KiB/s takes about 24 s, leaving time to click while bytes move.
    auto window = Open(file, 128);
    // Progress above zero shows the transfer is in flight; the record must exist so that the last
    // checks can show it was kept.
    ASSERT_TRUE(WaitUntil([&] { return watcher_->LastPerMille() > 0; }));
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(RecordPath()); }));
    // Had the run already ended, the click would cancel nothing.
    ASSERT_EQ(watcher_->Outcomes(), 0u) << "the transfer ended before the cancel";

    window->FindControl<QPushButton>(QStringLiteral("CloseButton"))->click();
    // The window goes at once; its worker ends on its own, after the window is gone.
    ASSERT_TRUE(WaitUntilGone(window));
    // The cancelled run's failure arrives after the window's deletion; the watcher outlives the
    // window to receive it.
    ASSERT_TRUE(WaitUntil([&] { return watcher_->Outcomes() == 1; }));

    const auto failures = watcher_->Failures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].code, "ClientError:100002");
    EXPECT_EQ(failures[0].index, upload::FailureIndex::Cancelled);
    // Cancelling from the close button raises no box.
    EXPECT_TRUE(answerer.Messages().isEmpty());
    EXPECT_EQ(UploadDoneMessages(), 0);
    EXPECT_TRUE(std::filesystem::exists(RecordPath()));
    EXPECT_EQ(bed_->CountRequests("POST", "?uploadId="), 0);
    EXPECT_EQ(mainWindow_->windowTitle(), QStringLiteral("OrloDeveloperToolMainWnd"));
}

// Labels and failure reactions as the window's messages drive them, sent straight to a window
// whose own upload is held back so that it does not interfere.
TEST_F(UploadPackageWindowTest, MessagesSetTheTextsAndChooseTheReaction) {
    // Only the real job's one run, ended by the close at the end.
    expectedOutcomes_ = 1;
    MsgboxAnswerer answerer;
    // 32 KiB/s keeps the real job's own reports few and small while messages are sent by hand.
    auto window = Open(PackageFile(3 * kMiB + 1), 32);
    // Nothing is sent until the digest step is over.
    ASSERT_TRUE(WaitUntil([&] { return JobStarted(window); }));
    const auto handle = window->Handle();

    const struct {
        // Goes as wParam: 523 shows as "52.3%", always one decimal.
        std::uintptr_t perMille;
        // Goes as lParam: 12 shows as "12MB/3MB", so the first figure is not capped by the file's
        // 3 MiB.
        std::intptr_t transferredMiB;
        const char* percent;
        const char* transferred;
    } progress[] = {
        {523, 12, "52.3%", "12MB/3MB"},
        {1000, 3, "100.0%", "3MB/3MB"},
        {1, 0, "0.1%", "0MB/3MB"},
        {999, 2, "99.9%", "2MB/3MB"},
    };
    // Labels are read right after each send, relying on the message being handled before the send
    // returns.
    for (const auto& step : progress) {
        window::SendWindowMessage(handle, WM_UPLOAD_PROGRESS, step.perMille, step.transferredMiB);
        EXPECT_EQ(Text(*window, "PercentLabel"), QString::fromLatin1(step.percent));
        EXPECT_EQ(Text(*window, "TransferedLabel"), QString::fromLatin1(step.transferred));
    }

    // Reports of another upload (a cancelled one whose worker lives on) change nothing.
    const UploadNote foreign{.uploadId = ~std::uint64_t{0},
                             .at = std::chrono::steady_clock::now(),
                             .detail = upload::UploadProgressReport{.percentMille = 100}};
    // uploadId ~0, all bits set, is not this window's id, so all three messages are dropped.
    window::SendWindowMessage(handle, WM_UPLOAD_PROGRESS, 100, 1, foreign);
    window::SendWindowMessage(handle, WM_UPLOAD_FAILED, 2, 0, foreign);
    window::SendWindowMessage(handle, WM_UPLOAD_DONE, 0, 0, foreign);
    EXPECT_EQ(Text(*window, "PercentLabel"), QStringLiteral("99.9%"));
    EXPECT_TRUE(answerer.Messages().isEmpty());
    EXPECT_EQ(UploadDoneMessages(), 0);

    // An index past the table says nothing and leaves the window open.
    window::SendWindowMessage(handle, WM_UPLOAD_FAILED, 7);
    // Index 7 lies past the table of failure reactions.
    EXPECT_TRUE(window && window->IsOpen());
    EXPECT_TRUE(answerer.Messages().isEmpty());

    // A time-out names its index, then the window closes and its upload is cancelled.
    window::SendWindowMessage(handle, WM_UPLOAD_FAILED, 3);
    // Index 3 gets the generic text with its number appended.
    EXPECT_EQ(answerer.Messages(), QStringList{QStringLiteral("错误码: 3")});
    // The window closes and cancels its upload; that run's failure is the outcome TearDown waits
    // for.
    ASSERT_TRUE(WaitUntilGone(window));
}

TEST_F(UploadPackageWindowTest, CancelNoticeClosesTheWindow) {
    expectedOutcomes_ = 1;
    MsgboxAnswerer answerer;
    auto window = Open(PackageFile(2 * kMiB), 32);
    ASSERT_TRUE(WaitUntil([&] { return JobStarted(window); }));
    // Index 2 is the cancel notice, which only informs before the window closes.
    window::SendWindowMessage(window->Handle(), WM_UPLOAD_FAILED, 2);
    EXPECT_EQ(answerer.Messages(), QStringList{QStringLiteral("已取消")});
    ASSERT_TRUE(WaitUntilGone(window));
}

TEST_F(UploadPackageWindowTest, SpeedAndTimeLeftFollowTheTransfer) {
    expectedOutcomes_ = 1;
    MsgboxAnswerer answerer;
    // 256 KiB/s: about 8 s for 2 MiB.
    auto window = Open(PackageFile(2 * kMiB), 256);
    ASSERT_TRUE(WaitUntil([&] { return JobStarted(window); }));
    // Before the first rate tick the speed reads "--".
    EXPECT_EQ(Text(*window, "SpeedLabel"), QStringLiteral("--"));
    // Once the rate timer has measured, the speed ends in "/s" and the time left is computed too.
    ASSERT_TRUE(WaitUntil([&] { return Text(*window, "SpeedLabel").endsWith("/s"); }));
    EXPECT_NE(Text(*window, "TimeLeftLabel"), QStringLiteral("--"));
    EXPECT_TRUE(mainWindow_->windowTitle().endsWith(QStringLiteral("% · OrloDeveloperToolMainWnd")))
        << mainWindow_->windowTitle().toStdString();
    window->FindControl<QPushButton>(QStringLiteral("CloseButton"))->click();
    ASSERT_TRUE(WaitUntilGone(window));
}

// Nothing sent for ten seconds: the speed gives way to a notice that the connection is lost and
// being retried, and time left is not guessed; the first bytes that move again clear it.
TEST_F(UploadPackageWindowTest, ALostConnectionIsSaidInPlaceOfTheSpeed) {
    expectedOutcomes_ = 1;
    // The real job waits for its credentials meanwhile; what it would say is told by hand.
    bed_->Server().SetPlatformFaults(
        R"({"delay": {"seconds": 4, "count": 1, "match": "/CloudOss/GameSts"}})");
    auto window = Open(PackageFile(3 * kMiB + 1));
    const auto handle = window->Handle();
    // One base time; each note is dated back from it, and the window judges gaps by the notes'
    // times, not by when they arrive.
    const auto now = std::chrono::steady_clock::now();
    const auto noteAt = [&](std::chrono::seconds ago) {
        UploadNote note;
        // Only notes with the window's own upload id are taken; others are dropped as foreign.
        note.uploadId = window->UploadId();
        note.at = now - ago;
        return note;
    };
    const auto progress = [&](std::chrono::seconds ago, std::int32_t perMille) {
        UploadNote note = noteAt(ago);
        auto& report = note.detail.emplace<upload::UploadProgressReport>();
        report.percentMille = perMille;
        report.totalBytes = 3 * kMiB + 1;
        // e.g. (3 MiB + 1) * 112 / 1000 = 352321 bytes.
        report.transferredBytes = report.totalBytes * perMille / 1000;
        window::SendWindowMessage(handle, WM_UPLOAD_PROGRESS, perMille, 0, note);
    };
    UploadNote started = noteAt(std::chrono::seconds(20));
    started.detail.emplace<std::string>("key");
    window::SendWindowMessage(handle, WM_UPLOAD_STARTED, 0, 0, started);
    progress(std::chrono::seconds(19), 100);
    // The last bytes moved 18 s ago, past the ten seconds without sending.
    progress(std::chrono::seconds(18), 112);
    // Fires the rate timer by hand instead of waiting for its tick.
    window::SendWindowMessage(handle, WM_TIMER, CUploadPackageWindow::kRateTimerId);
    EXPECT_EQ(Text(*window, "SpeedLabel"), QStringLiteral("网络连接已断开，正在重试…"));
    EXPECT_EQ(Text(*window, "TimeLeftLabel"), QStringLiteral("--"));
    // The percentage still follows the last report: 112 per mille as "11.2%".
    EXPECT_EQ(Text(*window, "PercentLabel"), QStringLiteral("11.2%"));

    // 150 then 200 per mille, 1 s and 0 s ago: bytes moved just now, which clears the notice and
    // gives a speed and a time left again.
    progress(std::chrono::seconds(1), 150);
    progress(std::chrono::seconds(0), 200);
    EXPECT_TRUE(Text(*window, "SpeedLabel").endsWith(QStringLiteral("/s")))
        << Text(*window, "SpeedLabel").toStdString();
    EXPECT_NE(Text(*window, "TimeLeftLabel"), QStringLiteral("--"));
    window->FindControl<QPushButton>(QStringLiteral("CloseButton"))->click();
    ASSERT_TRUE(WaitUntilGone(window));
}

// A file that could not be read is prepared again on "是", so the object is named by its digest.
TEST_F(UploadPackageWindowTest, RetryAfterAFailedPreparationPreparesAgain) {
    // Not created yet, so the first preparation cannot read it.
    const auto file = directory_.Path() / "late.zip";
    expectedOutcomes_ = 2;
    MsgboxAnswerer answerer([&](CCommonMsgbox&, const QString& message) {
        // Written while the interruption box is open, before the yes answer starts the preparation
        // again.
        if (message == QString::fromUtf16(kInterruptedText))
            WriteTestFile(file, 500 * 1024, 7);
        // Empty means okButton, the yes answer, on both boxes.
        return QString();
    });
    auto window = Open(file);
    ASSERT_TRUE(WaitUntilGone(window));
    EXPECT_EQ(answerer.Messages(), (QStringList{QString::fromUtf16(kInterruptedText),
                                                QString::fromUtf16(kSucceededText)}));
    const upload::PendingPackage record = package_.Get();
    EXPECT_EQ(record.digest, FileMd5(file));
    EXPECT_EQ(bed_->StoredObjectMd5(upload::ObjectKeyFor(record)), record.digest);
}

// The file changes while its parts go up: the box says so, and "是" reads the file again, so
// the object and the registration are those of the bytes as they are now.
TEST_F(UploadPackageWindowTest, AFileChangedDuringTheUploadIsSaidAndPreparedAgainOnYes) {
    const auto file = PackageFile(3 * kMiB + 5, 40);
    // Taken before the change to show that the registration uses the new bytes.
    const std::string firstDigest = FileMd5(file);
    expectedOutcomes_ = 2;
    MsgboxAnswerer answerer;
    // 512 KiB/s: about 6 s for 3 MiB + 5 bytes, time enough to overwrite the file in flight.
    auto window = Open(file, 512);
    // A first key means parts are going up.
    ASSERT_TRUE(WaitUntil([&] { return watcher_->Keys().size() == 1; }));
    // The digest notice shows again while the file is read again.
    ShowCounter digestNotice(window->FindControl<QLabel>(QStringLiteral("CheckMD5Label")));
    // Same size, so only the contents differ.
    WriteTestFile(file, 3 * kMiB + 5, 41);  // same size, other bytes
    ASSERT_TRUE(WaitUntilGone(window));
    EXPECT_EQ(digestNotice.Shows(), 1);

    EXPECT_EQ(answerer.Messages(),
              (QStringList{kPackageFileChangedText, QString::fromUtf16(kSucceededText)}));
    const upload::PendingPackage record = package_.Get();
    EXPECT_EQ(record.digest, FileMd5(file));
    EXPECT_NE(record.digest, firstDigest);
    EXPECT_EQ(bed_->StoredObjectMd5(upload::ObjectKeyFor(record)), record.digest);
}

// A refused storage certificate names the host; trying again cannot help, so the box only
// informs and the window closes.
TEST_F(UploadPackageWindowTest, ARefusedStorageCertificateIsNamedAndNotRetried) {
    const struct {
        const char* code;
        const char* message;
        const char16_t* text;
    } refusals[] = {
        {"ClientError:200060",
         "the server's certificate is not trusted: oss.example.test (self-signed certificate)",
         u"服务器证书不受信任：oss.example.test"},
        {"ClientError:200060", "the certificate does not match the host: 127.0.0.1",
         u"服务器证书与主机名不符：127.0.0.1"},
    };
    std::uint32_t seed = 50;
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.message);
        ++expectedOutcomes_;
        MsgboxAnswerer answerer;
        auto window = Open(PackageFile(3 * kMiB, seed++), 32);
        // Waits for the real job to start; 32 KiB/s keeps it from ending before the hand-built
        // note arrives.
        ASSERT_TRUE(WaitUntil([&] { return JobStarted(window); }));
        // Index Interrupted, whose box otherwise offers another try, but code ClientError:200060
        // makes the window only inform.
        const UploadNote note{
            .uploadId = window->UploadId(),
            .at = std::chrono::steady_clock::now(),
            .detail = upload::UploadFailure{.index = upload::FailureIndex::Interrupted,
                                            .code = refusal.code,
                                            .message = refusal.message}};
        window::SendWindowMessage(window->Handle(), WM_UPLOAD_FAILED,
                                  static_cast<std::uintptr_t>(upload::FailureIndex::Interrupted), 0,
                                  note);
        ASSERT_TRUE(WaitUntilGone(window));
        // The box keeps what follows the colon without the parenthesised reason: "...:
        // oss.example.test (self-signed certificate)" shows oss.example.test.
        EXPECT_EQ(answerer.Messages(), QStringList{QString::fromUtf16(refusal.text)});
    }
}

}  // namespace
}  // namespace orlo::ui
