/*
 * Tests the modal message boxes: which controls they show, the result each way of closing gives,
 * and where a box is placed. ShowAndAnswer queues a zero-delay timer and then calls the blocking
 * show function. The timer fires inside the box's own event loop, finds the open box by its class
 * name, copies what its controls show into a SeenBox, and dismisses it, so that show can return
 * its result. Warning, error and success boxes differ in button texts, the cancel button and the
 * image. A box owned by a dialog is placed relative to that dialog's owner.
 */
#include "ui/CommonMsgbox.h"

#include <functional>

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "ProbeWindow.h"
#include "UiTestSupport.h"
#include "WindowTestSupport.h"
#include "ui/MsgboxPlacement.h"
#include "ui/WindowClassNames.h"
#include "window/SkinImage.h"
#include "window/WorkArea.h"

namespace orlo::ui {
namespace {

// What the box looked like while it was open.
struct SeenBox {
    QString message;
    QString smallMessage;
    bool smallMessageHidden = false;
    QString okText;
    QString cancelText;
    bool cancelHidden = false;
    // The OK button's rectangle, which the error box moves to the middle when cancel is hidden.
    QRect okGeometry;
    // The image label's skin background description, for example file='CommonMsgbox\warning.png'.
    // It is empty for kinds that have no image.
    QString image;
    bool imageShown = false;
    QPoint position;
    QWidget* parent = nullptr;
};

// Runs `show` and, once the box is up, records it and dismisses it with `dismiss`.
MsgboxResult ShowAndAnswer(const std::function<MsgboxResult()>& show,
                           const std::function<void(CCommonMsgbox&)>& dismiss, SeenBox& seen) {
    // A zero-delay timer runs only once an event loop turns, and the first one to turn is the
    // box's own loop inside show() below. Everything is captured by reference, which holds because
    // show() does not return until this has run.
    QTimer::singleShot(0, [&] {
        auto* box = testing::FindOpenWindow<CCommonMsgbox>(QString::fromUtf16(kMsgboxClassName));
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isVisible());
        seen.message = box->FindControl<QLabel>(QStringLiteral("messageLabel"))->text();
        auto* small = box->FindControl<QLabel>(QStringLiteral("smallmessageLabel"));
        seen.smallMessage = small->text();
        seen.smallMessageHidden = small->isHidden();
        auto* ok = box->FindControl<QPushButton>(QStringLiteral("okButton"));
        auto* cancel = box->FindControl<QPushButton>(QStringLiteral("cancleButton"));
        seen.okText = ok->text();
        seen.okGeometry = ok->geometry();
        seen.cancelText = cancel->text();
        seen.cancelHidden = cancel->isHidden();
        auto* image = box->FindControl<QLabel>(QStringLiteral("imageLabel"));
        // Records two things: the skin description, and whether a pixmap was actually loaded from
        // it.
        seen.image = window::GetBackgroundImage(image);
        seen.imageShown = !image->pixmap().isNull();
        seen.position = box->pos();
        seen.parent = box->parentWidget();
        dismiss(*box);
    });
    // Blocks until the dismiss call inside the timer closes the box.
    return show();
}

void Click(const char* button, CCommonMsgbox& box) {
    QTest::mouseClick(box.FindControl<QPushButton>(QString::fromLatin1(button)), Qt::LeftButton);
}

// Wraps a button name as the dismiss step for ShowAndAnswer.
auto ClickOn(const char* button) {
    return [button](CCommonMsgbox& box) { Click(button, box); };
}

// OK, cancel and the close button each give their own result. Only the first part of the text goes
// on the main line.
TEST(CommonMsgboxTest, WarningBoxSplitsItsMessageAndAnswersPerButton) {
    const struct {
        const char* button;
        MsgboxResult expected;
    } cases[] = {
        {"okButton", MsgboxResult::Ok},
        {"cancleButton", MsgboxResult::Cancel},
        {"closeButton", MsgboxResult::Close},
    };
    for (const auto& test : cases) {
        SeenBox seen;
        const MsgboxResult result = ShowAndAnswer(
            [] { return ShowWarningMsgbox(u"确定删除此版本？| 删除后不可逆", nullptr); },
            ClickOn(test.button), seen);
        EXPECT_EQ(result, test.expected) << test.button;
        EXPECT_EQ(seen.message, QStringLiteral("确定删除此版本？"));
        // The space after the bar is kept, so the small line starts with it.
        EXPECT_EQ(seen.smallMessage, QStringLiteral(" 删除后不可逆"));
        EXPECT_FALSE(seen.smallMessageHidden);
        EXPECT_EQ(seen.okText, QStringLiteral("是"));
        EXPECT_EQ(seen.cancelText, QStringLiteral("否"));
        EXPECT_FALSE(seen.cancelHidden);
        EXPECT_EQ(seen.image, QStringLiteral("file='CommonMsgbox\\warning.png'"));
        EXPECT_TRUE(seen.imageShown);
    }
}

// Closing the box from the window system gives Close, the same as the close button, and never Ok.
TEST(CommonMsgboxTest, AWindowSystemCloseIsNeverAConfirmation) {
    SeenBox seen;
    const MsgboxResult result = ShowAndAnswer(
        [] { return ShowWarningMsgbox(u"确定删除此程序包？| 删除后不可逆", nullptr); },
        [](CCommonMsgbox& box) { box.close(); }, seen);
    EXPECT_EQ(result, MsgboxResult::Close);
}

// Without a bar, the small label keeps the skin's text and stays visible. A trailing bar hides it.
// Only the first bar splits, so "a|b|c" shows "a" with "b|c" below.
TEST(CommonMsgboxTest, SmallMessageFollowsTheBar) {
    const struct {
        const char16_t* message;
        const char16_t* shown;
        const char16_t* small;
        bool smallHidden;
    } cases[] = {
        {u"创建失败", u"创建失败", u"", false},  // no bar: left as the skin has it
        {u"请选择正确的文件|", u"请选择正确的文件", u"", true},
        {u"请选择正确的文件|仅支持zip压缩包", u"请选择正确的文件", u"仅支持zip压缩包", false},
        {u"a|b|c", u"a", u"b|c", false},
    };
    for (const auto& test : cases) {
        SeenBox seen;
        ShowAndAnswer([&] { return ShowWarningMsgbox(test.message, nullptr); }, ClickOn("okButton"),
                      seen);
        EXPECT_EQ(seen.message, QString::fromUtf16(test.shown));
        EXPECT_EQ(seen.smallMessage, QString::fromUtf16(test.small));
        EXPECT_EQ(seen.smallMessageHidden, test.smallHidden)
            << QString::fromUtf16(test.message).toStdString();
    }
}

TEST(CommonMsgboxTest, ErrorBoxWithoutOkTextShowsOneCloseButtonInTheMiddle) {
    SeenBox seen;
    const MsgboxResult result =
        ShowAndAnswer([] { return ShowErrorMsgbox(u"已发布的版本引用了该包", u"", nullptr); },
                      ClickOn("okButton"), seen);
    EXPECT_EQ(result, MsgboxResult::Ok);
    EXPECT_EQ(seen.okText, QStringLiteral("关闭"));
    EXPECT_TRUE(seen.cancelHidden);
    // A QRect built from two points includes both corners, so (130,170)-(218,205) is a button 89
    // by 36, which is the same area the comment writes with exclusive ends.
    EXPECT_EQ(seen.okGeometry, QRect(QPoint(130, 170), QPoint(218, 205)));  // (130,170)-(219,206)
    EXPECT_EQ(seen.image, QStringLiteral("file='CommonMsgbox\\error.png'"));
    EXPECT_TRUE(seen.imageShown);

    // A second box reuses seen. A non-empty OK text replaces the default close text on the error
    // box.
    ShowAndAnswer(
        [] { return ShowErrorMsgbox(u"程序包名称应在3-64个字符之间", u"知道了", nullptr); },
        ClickOn("closeButton"), seen);
    EXPECT_EQ(seen.okText, QStringLiteral("知道了"));
}

// Whatever OK text is passed in, the success box shows the same fixed text, hides cancel and shows
// the correct image.
TEST(CommonMsgboxTest, SuccessBoxAlwaysSaysGood) {
    for (const char16_t* okText : {u"", u"Whatever"}) {
        SeenBox seen;
        const MsgboxResult result = ShowAndAnswer(
            [okText] {
                return ShowCorrectMsgbox(u"上传成功, 构建完成后会发送一份邮件到您的邮箱", okText,
                                         nullptr);
            },
            ClickOn("okButton"), seen);
        EXPECT_EQ(result, MsgboxResult::Ok);
        EXPECT_EQ(seen.okText, QStringLiteral("好"));
        EXPECT_TRUE(seen.cancelHidden);
        EXPECT_EQ(seen.image, QStringLiteral("file='CommonMsgbox\\correct.png'"));
    }
}

TEST(CommonMsgboxTest, OtherKindsShowNoImage) {
    SeenBox seen;
    ShowAndAnswer(
        [] {
            // Built directly with a kind that, as asserted below, gets no image description and no
            // pixmap.
            CCommonMsgbox box(static_cast<MsgboxKind>(2), nullptr, u"?", u"好", u"");
            return box.ShowAndWait();
        },
        ClickOn("okButton"), seen);
    EXPECT_EQ(seen.image, QString());
    EXPECT_FALSE(seen.imageShown);
}

// The box's parent is the dialog, but it is placed with MsgboxPosition over the main window's
// frame rectangle, inside the work area nearest the main window, for a box of 350 by 222.
TEST(CommonMsgboxTest, ABoxFromADialogCentresOnTheMainWindow) {
    testing::ProbeWindow mainWindow(QStringLiteral("PlacementMain"),
                                    QStringLiteral("MainWindow//MainWindow.xml"));
    ASSERT_TRUE(mainWindow.Create(nullptr, QString(), window::WS_VISIBLE));
    mainWindow.move(40, 30);
    testing::ProbeWindow dialog(QStringLiteral("PlacementDialog"),
                                QStringLiteral("CommonMsgbox\\ComomnMsgbox.xml"));
    ASSERT_TRUE(dialog.Create(&mainWindow, QString(), window::WS_POPUP | window::WS_VISIBLE));

    SeenBox seen;
    ShowAndAnswer([&] { return ShowWarningMsgbox(u"上传中断，请重新上传。", &dialog); },
                  ClickOn("okButton"), seen);
    const QRect mainRect = mainWindow.frameGeometry();
    EXPECT_EQ(seen.parent, &dialog);
    EXPECT_EQ(seen.position,
              MsgboxPosition(QSize(350, 222), &mainRect, window::WorkAreaNearest(&mainWindow)));

    // Owned by the main window itself: there is no owner's owner, so the work area.
    ShowAndAnswer([&] { return ShowWarningMsgbox(u"创建失败", &mainWindow); }, ClickOn("okButton"),
                  seen);
    // When the main window itself is the owner, there is no owner's owner, so a null rectangle is
    // passed and the box is placed by the work area alone.
    EXPECT_EQ(seen.position,
              MsgboxPosition(QSize(350, 222), nullptr, window::WorkAreaNearest(&mainWindow)));
}

}  // namespace
}  // namespace orlo::ui
