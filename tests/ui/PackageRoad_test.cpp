// The road of one package through the real windows, against a stand-in whose builds move on
// every second: the add-package dialog, the upload window with its progress, the success box,
// the registration, and the new package in the main window's list with its state advancing.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "DevServerProcess.h"
#include "MsgboxAnswerer.h"
#include "StorageTestBed.h"
#include "UiTestSupport.h"
#include "WindowTestSupport.h"
#include "core/UserConfig.h"
#include "ui/AddPackageWindow.h"
#include "ui/MainWindow.h"
#include "ui/PackageListUI.h"
#include "ui/UploadPackageWindow.h"
#include "ui/WindowClassNames.h"
#include "ui/WindowMessages.h"
#include "window/ControlData.h"

namespace orlo::ui {
namespace {

using orlo::testing::WaitUntil;

constexpr char16_t kSucceededText[] = u"上传成功, 构建完成后会发送一份邮件到您的邮箱";

void PumpEvents(std::chrono::milliseconds duration) {
    WaitUntil([] { return false; }, duration);
}

// Picks `file` in the next file dialog that opens (the add-package dialog's chooser).
class FileDialogAnswer final {
public:
    explicit FileDialogAnswer(QString file) : file_(std::move(file)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QFileDialog*>(window);
                if (dialog == nullptr || !dialog->isVisible())
                    continue;
                timer_.stop();
                dialog->selectFile(file_);
                static_cast<QDialog*>(dialog)->accept();  // public as a QDialog
                answered_ = true;
                return;
            }
        });
        timer_.start(5);
    }
    bool Answered() const { return answered_; }

private:
    QString file_;
    QTimer timer_;
    bool answered_ = false;
};

class PackageRoadTest : public ::testing::Test {
protected:
    PackageRoadTest()
        : server_({"--build-step-seconds", "1"}),
          config_((files_.Path() / "OrloDeveloperUserConfig.json").string()) {
        server_.ExportServiceAddresses();
        client_ = orlo::testing::MakeServiceClient(server_.PlatformUrl());
    }

    void SetUp() override {
        ASSERT_TRUE(orlo::testing::SignInDemo(*client_));
        // The program's own upload window opens on a chosen package.
        mainWindow_ = std::make_unique<CMainWindow>(*client_, config_,
                                                    (files_.Path() / "GameIcon").string() + "/");
        ASSERT_TRUE(mainWindow_->Create(nullptr, QString::fromUtf16(kMainWindowClassName),
                                        window::WS_OVERLAPPEDWINDOW, window::WS_EX_WINDOWEDGE));
        QCoreApplication::removePostedEvents(mainWindow_.get());  // signed in already: no login
        window::SendWindowMessage(mainWindow_->Handle(), WM_SIGNED_IN);
        window::SendWindowMessage(mainWindow_->Handle(), WM_SHOWWINDOW, 1);
        ASSERT_TRUE(WaitUntil([&] { return mainWindow_->isVisible() && !mainWindow_->IsBusy(); }));
    }

    CPackageListUI* PackageList() const {
        return mainWindow_->FindControl<CPackageListUI>(QStringLiteral("AppPackageList"));
    }

    // The control of the row showing `name`, scrolled into view; null when there is none.
    QWidget* RowNamed(const QString& name) const {
        CPackageListUI* list = PackageList();
        for (int i = 0; i < list->GetCount(); ++i) {
            if (list->GetItemText(i, u"ItemPackageNameLabel") == name) {
                list->EnsureVisible(i);
                return list->GetItemAt(i);
            }
        }
        return nullptr;
    }

    static QString LabelOf(QWidget* row, const char* name) {
        return row->findChild<QLabel*>(QString::fromLatin1(name))->text();
    }

    orlo::testing::DevServerProcess server_;
    orlo::testing::TemporaryDirectory files_;
    core::UserConfig config_;
    std::unique_ptr<service::ServiceClient> client_;
    std::unique_ptr<CMainWindow> mainWindow_;
};

TEST_F(PackageRoadTest, AddUploadRegisterAndWatchTheBuild) {
    const auto file = files_.Path() / "road-build.zip";
    orlo::testing::WriteTestFile(file, 2 * 1024 * 1024 + 512 * 1024, 11);
    const QString packageName = QStringLiteral("road-test build");
    ASSERT_EQ(RowNamed(packageName), nullptr);

    // Every box is answered and recorded: a refusal anywhere shows up in the list.
    orlo::testing::MsgboxAnswerer answerer;

    // Add package: the dialog, a name and the file through its chooser.
    mainWindow_->FindControl<QPushButton>(QStringLiteral("AddPackageBtn"))->click();
    CAddPackageWindow* dialog = mainWindow_->AddPackageWindow();
    ASSERT_TRUE(WaitUntil([&] { return dialog->isVisible(); }));
    dialog->FindControl<QLineEdit>(QStringLiteral("PackageNameEdit"))->setText(packageName);
    FileDialogAnswer chooser(QString::fromStdString(file.string()));
    dialog->FindControl<QPushButton>(QStringLiteral("SelectDirBtn"))->click();
    ASSERT_TRUE(chooser.Answered());
    ASSERT_EQ(dialog->FindControl<QLineEdit>(QStringLiteral("PackagePathEdit"))->text(),
              QString::fromStdString(file.string()));

    // Upload: the window opens modally over the main window and shows its progress; the
    // success box comes once the main window has registered the package.
    QStringList percentsSeen;
    QTimer watchUpload;
    QObject::connect(&watchUpload, &QTimer::timeout, [&] {
        auto* upload = orlo::testing::FindOpenWindow<CUploadPackageWindow>(
            QString::fromUtf16(kUploadPackageWindowClassName));
        if (upload == nullptr)
            return;
        const QString percent = upload->FindControl<QLabel>(QStringLiteral("PercentLabel"))->text();
        if (percentsSeen.isEmpty() || percentsSeen.back() != percent)
            percentsSeen << percent;
    });
    watchUpload.start(1);
    dialog->FindControl<QPushButton>(QStringLiteral("OkButton"))->click();
    ASSERT_TRUE(WaitUntil(
        [&] {
            return !answerer.Messages().isEmpty() &&
                   window::FindWindowByClassName(
                       QString::fromUtf16(kUploadPackageWindowClassName)) == window::kNoWindow;
        },
        std::chrono::seconds(30)));
    watchUpload.stop();
    EXPECT_EQ(answerer.Messages(), QStringList{QString::fromUtf16(kSucceededText)});
    EXPECT_EQ(percentsSeen.back(), QStringLiteral("100.0%"))
        << percentsSeen.join(' ').toStdString();

    // Registered with the file's digest and size, and listed.
    ASSERT_TRUE(WaitUntil([&] { return !mainWindow_->IsBusy(); }));
    const std::string digest = orlo::testing::FileMd5(file);
    const upload::PendingPackage pending = mainWindow_->PendingPackage().Get();
    EXPECT_EQ(pending.digest, digest);
    EXPECT_EQ(pending.sizeMiB, 2);
    QWidget* row = RowNamed(packageName);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(LabelOf(row, "ItemPackageMD5Label").toUpper(), QString::fromStdString(digest));
    const service::PackageList packages = mainWindow_->Packages();
    const auto registered = std::find_if(packages.begin(), packages.end(), [&](const auto& p) {
        return p->packageName == packageName.toStdString();
    });
    ASSERT_NE(registered, packages.end());
    EXPECT_EQ((*registered)->md5, digest);
    EXPECT_EQ((*registered)->size, 2);
    EXPECT_EQ(window::GetUserData(row), QString::number((*registered)->packageId));

    // The build moves on at the stand-in; the refresh (the five-minute timer's tick) shows it.
    const QString firstState = LabelOf(row, "ItemPackageStateLabel");
    ASSERT_TRUE(WaitUntil(
        [&] {
            window::SendWindowMessage(mainWindow_->Handle(), window::WM_TIMER,
                                      CMainWindow::kRefreshTimerId);
            PumpEvents(std::chrono::milliseconds(300));
            QWidget* current = RowNamed(packageName);
            return current != nullptr && LabelOf(current, "ItemPackageStateLabel") != firstState;
        },
        std::chrono::seconds(20)));
}

}  // namespace
}  // namespace orlo::ui
