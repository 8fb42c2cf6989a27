#include "ui/AddPackageWindow.h"

#include <deque>
#include <filesystem>
#include <fstream>

#include <QDir>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "DevServerProcess.h"
#include "MainWindowStandIn.h"
#include "MsgboxAnswerer.h"
#include "WindowTestSupport.h"
#include "ui/PackageChoiceRules.h"
#include "ui/SharedPendingPackage.h"
#include "ui/WindowMessages.h"
#include "window/WindowStyle.h"

namespace orlo::ui {
namespace {

using testing::WaitUntil;

// The expected box texts. In the message-box tests, the part after the bar appears as the box's
// small second line, and a text without a bar has no second line.
constexpr char16_t kNotZip[] = u"请选择正确的文件|仅支持zip压缩包";
constexpr char16_t kNoFile[] = u"请选择正确的文件";
constexpr char16_t kEnglishPath[] = u"仅支持英文路径";

// Calls the rules directly, with no window involved, so their boundaries are pinned down
// independently of the dialog.
TEST(PackageChoiceRulesTest, PathsAndNames) {
    EXPECT_FALSE(HasDoubleByteCharacters("/home/dev/builds/game.zip"));
    // One Latin-1 byte followed by ASCII passes; two high bytes in a row do not.
    EXPECT_FALSE(HasDoubleByteCharacters("/home/caf\xe9/game.zip"));
    EXPECT_FALSE(HasDoubleByteCharacters("\xe9"));
    EXPECT_TRUE(HasDoubleByteCharacters("/home/\xe6\xb5\x8b/game.zip"));
    EXPECT_TRUE(HasDoubleByteCharacters("\xe9\xe9"));

    // The match is case-sensitive and must be the last suffix. A name that is only ".zip" passes,
    // but a bare "zip" with no dot does not.
    EXPECT_TRUE(HasZipExtension("game.zip"));
    EXPECT_TRUE(HasZipExtension(".zip"));
    EXPECT_FALSE(HasZipExtension("game.ZIP"));
    EXPECT_FALSE(HasZipExtension("game.Zip"));
    EXPECT_FALSE(HasZipExtension("game.zip.txt"));
    EXPECT_FALSE(HasZipExtension("zip"));

    // Both bounds are inclusive: 3 and 64 pass, while 2 and 65 fail.
    EXPECT_FALSE(HasValidPackageNameLength(u"ab"));
    EXPECT_TRUE(HasValidPackageNameLength(u"abc"));
    EXPECT_TRUE(HasValidPackageNameLength(std::u16string(64, u'n')));
    EXPECT_FALSE(HasValidPackageNameLength(std::u16string(65, u'n')));
    // UTF-16 units, not characters: one emoji is two.
    EXPECT_TRUE(HasValidPackageNameLength(u"\U0001F3AEa"));
}

class AddPackageWindowTest : public ::testing::Test {
protected:
    // Members are built in declaration order. window_ is declared last, so pending_,
    // chooserAnswers_ and startFolders_ already exist when it is given pending_ and the lambda
    // that uses them.
    AddPackageWindowTest()
        : mainWindow_(orlo::testing::OpenMainWindowStandIn()),
          window_(pending_, [this](QWidget*, const QString& startFolder) {
              // Every opening is recorded, including ones with no queued answer, so tests can
              // count chooser openings.
              startFolders_ << startFolder;
              // An empty queue gives nullopt, which the dialog treats like a cancelled chooser.
              std::optional<QString> next;
              if (!chooserAnswers_.empty()) {
                  next = chooserAnswers_.front();
                  chooserAnswers_.pop_front();
              }
              return next;
          }) {
        // Fills in the main window's part of the pending package first. The name test then checks
        // that gameId 1002 survives an accepted choice.
        pending_.Update([](upload::PendingPackage& package) {
            package.gameId = 1002;
            package.gameName = "Pixel Harbor";
        });
        // Created hidden, as the main window does.
        EXPECT_TRUE(window_.Create(mainWindow_.get(),
                                   QString::fromUtf16(kAddPackageWindowClassName), 0x86000000,
                                   window::WS_EX_TOOLWINDOW));
    }

    // Writes a two-byte file at the given relative path under the temporary directory, creating
    // folders such as "builds" or a non-ASCII folder on the way. Returns the path as text.
    QString Existing(const std::string& name) {
        const auto path = files_.Path() / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "PK";
        return QString::fromStdString(path.string());
    }

    void Click(const char* name) {
        QTest::mouseClick(window_.FindControl<QPushButton>(QString::fromLatin1(name)),
                          Qt::LeftButton);
    }

    // The answer has to be queued before the click, because the click opens the chooser and takes
    // the front of the queue straight away.
    void Choose(std::optional<QString> answer) {
        chooserAnswers_.push_back(std::move(answer));
        Click("SelectDirBtn");
    }

    QLineEdit* NameEdit() {
        return window_.FindControl<QLineEdit>(QStringLiteral("PackageNameEdit"));
    }
    QLineEdit* PathEdit() {
        return window_.FindControl<QLineEdit>(QStringLiteral("PackagePathEdit"));
    }

    // Delivers posted messages first, so a WM_PACKAGE_CHOSEN posted by OK is already counted. The
    // total covers the whole test, which is why callers compare it with a running figure.
    int ChosenMessages() {
        QCoreApplication::processEvents();
        int count = 0;
        for (const auto& message : mainWindow_->UserMessages())
            count += message.id == WM_PACKAGE_CHOSEN ? 1 : 0;
        return count;
    }

    // Drops the file where the window system would: on the window, over the name edit.
    void Drop(const QString& file) {
        // The mime data lives on the stack. This works because sendEvent delivers both events
        // before Drop returns.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        // The centre of the name edit, turned into window coordinates, so the drop lands inside
        // the window rather than on the path edit.
        const QPointF at = NameEdit()->mapTo(&window_, NameEdit()->rect().center());
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Both events go to the window's QWindow, the way the platform delivers them. The enter
        // event comes first so that the drop that follows can be taken.
        QCoreApplication::sendEvent(window_.windowHandle(), &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window_.windowHandle(), &drop);
    }

    orlo::testing::TemporaryDirectory files_;
    std::unique_ptr<orlo::testing::ProbeWindow> mainWindow_;
    SharedPendingPackage pending_;
    std::deque<std::optional<QString>> chooserAnswers_;
    QStringList startFolders_;
    CAddPackageWindow window_;
};

TEST_F(AddPackageWindowTest, IsCreatedHiddenAndShownOnDemand) {
    EXPECT_FALSE(window_.isVisible());
    window_.CenterWindow();
    window_.ShowWindow(true, true);
    EXPECT_TRUE(window_.isVisible());
    EXPECT_TRUE(PathEdit()->isReadOnly());
}

// Each case is one chooser answer. A cancel raises the no-file box, wrong extensions in any case
// raise the not-zip box, and a non-ASCII folder raises the path box.
TEST_F(AddPackageWindowTest, TheChosenFileIsCheckedBeforeItIsTaken) {
    const struct {
        std::optional<QString> chosen;
        std::u16string message;  // empty: accepted
    } cases[] = {
        {std::nullopt, kNoFile},
        {Existing("builds/GAME.ZIP"), kNotZip},
        {Existing("builds/game.Zip"), kNotZip},
        {Existing("builds/game.zip.txt"), kNotZip},
        {Existing("测试/game.zip"), kEnglishPath},
        {Existing("builds/game.zip"), u""},
    };
    window_.ShowWindow(true, true);
    for (const auto& c : cases) {
        // A fresh answerer for each case, so the boxes it records belong to this choice only.
        orlo::testing::MsgboxAnswerer answerer;
        // Cleared each time, so a refused choice can be seen to leave the edit empty rather than
        // keeping an earlier path.
        PathEdit()->clear();
        Choose(c.chosen);
        const QString label = c.chosen.value_or(QStringLiteral("<cancelled>"));
        if (c.message.empty()) {
            EXPECT_TRUE(answerer.Messages().isEmpty()) << label.toStdString();
            // The accepted path is shown with native separators, and the tooltip repeats the full
            // text.
            EXPECT_EQ(PathEdit()->text(), QDir::toNativeSeparators(*c.chosen));
            EXPECT_EQ(PathEdit()->toolTip(), PathEdit()->text());
        } else {
            EXPECT_EQ(answerer.Messages(), QStringList{QString::fromStdU16String(c.message)})
                << label.toStdString();
            EXPECT_TRUE(PathEdit()->text().isEmpty()) << label.toStdString();
        }
        // Neither a refusal nor an acceptance hides the dialog. Only OK, Cancel and Close do that.
        EXPECT_TRUE(window_.isVisible());
    }
}

// The first opening starts in the home folder. After that, the chooser starts in the folder of the
// last accepted file: "first" for the second opening, "second" for the third.
TEST_F(AddPackageWindowTest, TheChooserOpensInTheFolderUsedLastTime) {
    Choose(Existing("first/game.zip"));
    Choose(Existing("second/other.zip"));
    // The third, cancelled choice raises the no-file box, which this answerer dismisses.
    orlo::testing::MsgboxAnswerer answerer;
    Choose(std::nullopt);
    ASSERT_EQ(startFolders_.size(), 3);
    EXPECT_EQ(startFolders_[0], QDir::homePath());
    EXPECT_EQ(startFolders_[1], QString::fromStdString((files_.Path() / "first").string()));
    EXPECT_EQ(startFolders_[2], QString::fromStdString((files_.Path() / "second").string()));
}

// The name is judged by the rules tested above: 2 and 65 units fail, 3 and 64 pass. Three
// non-ASCII characters pass, and leading spaces are kept rather than trimmed.
TEST_F(AddPackageWindowTest, NamesOfThreeToSixtyFourUnitsAreAccepted) {
    const QString zip = Existing("builds/game.zip");
    const struct {
        QString name;
        bool accepted;
    } cases[] = {
        {QString(2, u'n'), false},        {QString(3, u'n'), true},
        {QStringLiteral("星海远"), true}, {QString(64, u'n'), true},
        {QString(65, u'n'), false},       {QStringLiteral("  a"), true},  // taken as typed
    };
    // A running total of accepted cases, because ChosenMessages counts over the whole test.
    int expectedMessages = 0;
    for (const auto& c : cases) {
        // Shown again on every pass, because an accepted name hides the dialog.
        window_.ShowWindow(true, true);
        orlo::testing::MsgboxAnswerer answerer;
        Choose(zip);
        // The edit caps typing at 64; a longer text can still arrive, e.g. pasted by code.
        NameEdit()->setMaxLength(100);
        NameEdit()->setText(c.name);
        Click("OkButton");
        if (c.accepted) {
            ++expectedMessages;
            EXPECT_TRUE(answerer.Messages().isEmpty()) << c.name.size();
            EXPECT_FALSE(window_.isVisible()) << c.name.size();
            // The pending package is updated in place: the name and path are written, and the game
            // fields set by the fixture stay.
            const upload::PendingPackage package = pending_.Get();
            EXPECT_EQ(package.packageName, c.name.toStdString());
            EXPECT_EQ(package.filePath, zip.toStdString());
            EXPECT_EQ(package.gameId, 1002);  // the main window's part stays
        } else {
            // A refused name gives exactly one error box, with a close-only button, and the dialog
            // stays up.
            ASSERT_EQ(answerer.SeenBoxes().size(), 1u) << c.name.size();
            EXPECT_EQ(answerer.SeenBoxes()[0].message,
                      QStringLiteral("程序包名称应在3-64个字符之间"));
            EXPECT_EQ(answerer.SeenBoxes()[0].okText, QStringLiteral("关闭"));
            EXPECT_FALSE(answerer.SeenBoxes()[0].cancelShown);
            EXPECT_TRUE(window_.isVisible());
        }
        EXPECT_EQ(ChosenMessages(), expectedMessages) << c.name.size();
    }
}

// The first block has a name but no file; the second has a file but no name. Both get the same
// box, and nothing is posted.
TEST_F(AddPackageWindowTest, OkNeedsBothANameAndAFile) {
    window_.ShowWindow(true, true);
    {
        orlo::testing::MsgboxAnswerer answerer;
        NameEdit()->setText(QStringLiteral("harbor"));
        Click("OkButton");
        EXPECT_EQ(answerer.Messages(), QStringList{QStringLiteral("请补全上传信息")});
    }
    {
        orlo::testing::MsgboxAnswerer answerer;
        NameEdit()->clear();
        // Choosing a valid file raises no box here, so the only box caught is the one from OK.
        Choose(Existing("builds/game.zip"));
        Click("OkButton");
        EXPECT_EQ(answerer.Messages(), QStringList{QStringLiteral("请补全上传信息")});
    }
    EXPECT_EQ(ChosenMessages(), 0);
    EXPECT_TRUE(window_.isVisible());
}

// The file and name are set while the dialog is still hidden. Each OK on a shown dialog posts
// once, and the texts are kept in between.
TEST_F(AddPackageWindowTest, OkTwicePostsTwiceOnlyWhenShownTwice) {
    Choose(Existing("builds/game.zip"));
    NameEdit()->setText(QStringLiteral("harbor"));
    window_.ShowWindow(true, true);
    Click("OkButton");
    EXPECT_FALSE(window_.isVisible());
    EXPECT_EQ(ChosenMessages(), 1);
    // The texts stay for the next time.
    window_.ShowWindow(true, true);
    EXPECT_EQ(NameEdit()->text(), QStringLiteral("harbor"));
    Click("OkButton");
    EXPECT_EQ(ChosenMessages(), 2);
}

// Cancel and the skin's close button both hide the dialog without posting. The window stays open,
// and neither edit is cleared.
TEST_F(AddPackageWindowTest, CancelAndCloseHideTheDialogAndKeepItsTexts) {
    Choose(Existing("builds/game.zip"));
    NameEdit()->setText(QStringLiteral("harbor"));
    for (const char* button : {"CancelButton", "CloseButton"}) {
        window_.ShowWindow(true, true);
        Click(button);
        EXPECT_FALSE(window_.isVisible()) << button;
        EXPECT_TRUE(window_.IsOpen()) << button;
        EXPECT_EQ(NameEdit()->text(), QStringLiteral("harbor")) << button;
        EXPECT_FALSE(PathEdit()->text().isEmpty()) << button;
    }
    EXPECT_EQ(ChosenMessages(), 0);
}

// The dialog serves the whole run: closed by the desktop, it only hides, and shows again.
TEST_F(AddPackageWindowTest, ADesktopCloseHidesTheDialogForTheNextUse) {
    window_.ShowWindow(true, true);
    window_.close();
    EXPECT_FALSE(window_.isVisible());
    EXPECT_TRUE(window_.IsOpen());
    window_.ShowWindow(true, true);
    EXPECT_TRUE(window_.isVisible());
}

// A dropped file goes through the same path checks as a chosen one, and it also sets the chooser's
// next start folder. An accepted drop fills only the path, not the name.
TEST_F(AddPackageWindowTest, ADroppedZipFileIsCheckedLikeAChosenOne) {
    window_.ShowWindow(true, true);
    const QString zip = Existing("dropped/game.zip");
    {
        orlo::testing::MsgboxAnswerer answerer;
        Drop(zip);
        EXPECT_TRUE(answerer.Messages().isEmpty());
        EXPECT_EQ(PathEdit()->text(), zip);
        EXPECT_TRUE(NameEdit()->text().isEmpty());
    }
    const struct {
        QString file;
        std::u16string message;
    } refused[] = {
        {Existing("dropped/GAME.ZIP"), kNotZip},
        {Existing("拖入/game.zip"), kEnglishPath},
        {QString::fromStdString((files_.Path() / "missing.zip").string()), kNoFile},
        {QString::fromStdString(files_.Path().string()), kNoFile},  // a folder
    };
    // Each refused drop raises its box and leaves the earlier accepted path in place. A missing
    // file and a folder both count as no file.
    for (const auto& c : refused) {
        orlo::testing::MsgboxAnswerer answerer;
        Drop(c.file);
        EXPECT_EQ(answerer.Messages(), QStringList{QString::fromStdU16String(c.message)})
            << c.file.toStdString();
        EXPECT_EQ(PathEdit()->text(), zip) << c.file.toStdString();
    }
    // The chooser then starts where the dropped file was.
    orlo::testing::MsgboxAnswerer answerer;
    // Cancelling raises the no-file box, caught by the answerer above. Only the recorded start
    // folder matters here.
    Choose(std::nullopt);
    EXPECT_EQ(startFolders_.back(), QString::fromStdString((files_.Path() / "dropped").string()));
}

}  // namespace
}  // namespace orlo::ui
