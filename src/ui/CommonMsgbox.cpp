/*
 * Shows one modal message box per call. The free functions pick the kind, button texts and owner,
 * and Show builds a box on the stack and runs ShowAndWait. That creates the window, hides the
 * cancel button when its text is empty, splits the message at the first bar, places the box
 * against its owner and runs the modal loop. A button click ends the loop through Finish, which
 * records the result; a box closed any other way keeps Close.
 */
#include "ui/CommonMsgbox.h"

#include <utility>

#include <QLabel>
#include <QPushButton>

#include "ui/MsgboxPlacement.h"
#include "ui/WindowClassNames.h"
#include "window/SkinImage.h"
#include "window/WindowStyle.h"

namespace orlo::ui {
namespace {

using namespace window;

// WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU. WS_VISIBLE is left out:
// the box is shown by its modal loop once it has been placed, so it never flashes elsewhere.
constexpr WindowStyle kMsgboxStyle =
    WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;

// The single button sits in the middle of the button row.
// From (130, 170) to (219, 206), right and bottom exclusive.
const QRect kLoneButtonRect(130, 170, 219 - 130, 206 - 170);

// A kind outside the three cases gets no image attributes.
QString ImageAttributesFor(MsgboxKind kind) {
    switch (kind) {
        case MsgboxKind::Error:
            return QStringLiteral("bkimage=\"file='CommonMsgbox\\error.png'\"");
        case MsgboxKind::Correct:
            return QStringLiteral("bkimage=\"file='CommonMsgbox\\correct.png'\"");
        case MsgboxKind::Warning:
            return QStringLiteral("bkimage=\"file='CommonMsgbox\\warning.png'\"");
    }
    return {};
}

QString ToQString(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

// Only labels and push buttons take text; any other control, or none found, is left alone.
void SetControlText(QWidget* control, const std::u16string& text) {
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(ToQString(text));
    if (auto* button = qobject_cast<QPushButton*>(control))
        button->setText(ToQString(text));
}

MsgboxResult Show(MsgboxKind kind, const std::u16string& message, std::u16string okText,
                  std::u16string cancelText, QWidget* owner) {
    CCommonMsgbox box(kind, owner, message, std::move(okText), std::move(cancelText));
    return box.ShowAndWait();
}

}  // namespace

CCommonMsgbox::CCommonMsgbox(MsgboxKind kind, QWidget* owner, std::u16string message,
                             std::u16string okText, std::u16string cancelText)
    : kind_(kind),
      ownerWindow_(owner),
      message_(std::move(message)),
      okText_(std::move(okText)),
      cancelText_(std::move(cancelText)) {}

MsgboxResult CCommonMsgbox::ShowAndWait() {
    // If creation fails no box appears and the result stays Close.
    if (!Create(ownerWindow_, QString(), kMsgboxStyle, 0))
        return result_;
    // These steps run after Create because they work on the controls of the created skin.
    ApplyButtonRules();
    SplitMessage();
    PlaceMsgbox(this, ownerWindow_);
    ShowModal();
    return result_;
}

QString CCommonMsgbox::GetWindowClassName() const {
    return QString::fromUtf16(kMsgboxClassName);
}

QString CCommonMsgbox::GetSkinFile() const {
    return QStringLiteral("CommonMsgbox\\ComomnMsgbox.xml");
}

void CCommonMsgbox::InitWindow() {
    ApplyAttributeList(FindControl(QStringLiteral("imageLabel")), ImageAttributesFor(kind_));
    SetControlText(FindControl(QStringLiteral("messageLabel")), message_);
    SetControlText(FindControl(QStringLiteral("okButton")), okText_);
    SetControlText(FindControl(QStringLiteral("cancleButton")), cancelText_);
    SetControlText(FindControl(QStringLiteral("smallmessageLabel")), smallMessage_);
}

void CCommonMsgbox::ApplyButtonRules() {
    if (!cancelText_.empty())
        return;
    // Without a cancel button, the OK button moves to the middle of the row.
    FindControl(QStringLiteral("cancleButton"))->setVisible(false);
    FindControl(QStringLiteral("okButton"))->setGeometry(kLoneButtonRect);
}

void CCommonMsgbox::SplitMessage() {
    // Only the first bar splits: "A|B|C" gives the main text "A" and the small text "B|C".
    const auto bar = message_.find(u'|');
    if (bar == std::u16string::npos)
        return;
    SetControlText(FindControl(QStringLiteral("messageLabel")), message_.substr(0, bar));
    smallMessage_ = message_.substr(bar + 1);
    QWidget* small = FindControl(QStringLiteral("smallmessageLabel"));
    SetControlText(small, smallMessage_);
    // With "A|" the small text is empty and its label is hidden; with no bar the function returns
    // before touching that label.
    small->setVisible(!smallMessage_.empty());
}

void CCommonMsgbox::Notify(const window::Notification& notification) {
    if (notification.type != u"click")
        return;
    // Names are compared exactly here, so the skin's names must match in case, including the
    // spelling cancleButton.
    const QString name = notification.sender->objectName();
    if (name == u"closeButton") {
        Finish(MsgboxResult::Close);
    } else if (name == u"okButton") {
        Finish(MsgboxResult::Ok);
    } else if (name == u"cancleButton") {
        Finish(MsgboxResult::Cancel);
    }
}

void CCommonMsgbox::Finish(MsgboxResult result) {
    Close(1);
    result_ = result;
}

MsgboxResult ShowErrorMsgbox(const std::u16string& message, const std::u16string& okText,
                             QWidget* owner) {
    // Error and success boxes pass no cancel text, so each shows a single centred button.
    return Show(MsgboxKind::Error, message, okText.empty() ? u"关闭" : okText, {}, owner);
}

MsgboxResult ShowCorrectMsgbox(const std::u16string& message, const std::u16string& /*okText*/,
                               QWidget* owner) {
    return Show(MsgboxKind::Correct, message, u"好", {}, owner);
}

MsgboxResult ShowWarningMsgbox(const std::u16string& message, QWidget* owner) {
    return Show(MsgboxKind::Warning, message, u"是", u"否", owner);
}

}  // namespace orlo::ui
