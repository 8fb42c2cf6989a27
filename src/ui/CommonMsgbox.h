#pragma once

#include <cstdint>
#include <string>

#include "window/WindowImplBase.h"

namespace orlo::ui {

enum class MsgboxKind : std::int32_t { Error = 0, Correct = 1, Warning = 3 };

// How a box was dismissed. Callers that ask a question go on only for Ok.
enum class MsgboxResult : std::int32_t { Ok = 0, Cancel = 1, Close = 2 };

// The program's one way of telling the user something: a modal box with the kind's image, a
// message (text after a "|" becomes the small message under it) and one or two buttons. One
// object per message, on the stack of the code that shows it; UI thread only.
class CCommonMsgbox final : public window::WindowImplBase {
public:
    CCommonMsgbox(MsgboxKind kind, QWidget* owner, std::u16string message, std::u16string okText,
                  std::u16string cancelText);

    // Creates, places and runs the box; returns how it was dismissed.
    MsgboxResult ShowAndWait();

    MsgboxResult Result() const { return result_; }

protected:
    QString GetWindowClassName() const override;
    QString GetSkinFile() const override;
    void InitWindow() override;
    void Notify(const window::Notification& notification) override;

private:
    void ApplyButtonRules();
    void SplitMessage();
    void Finish(MsgboxResult result);

    MsgboxKind kind_;
    QWidget* ownerWindow_;
    std::u16string message_;
    std::u16string okText_;
    std::u16string cancelText_;
    std::u16string smallMessage_;
    // A box the window system closes (no button pressed) must never read as a confirmation.
    MsgboxResult result_ = MsgboxResult::Close;
};

// Error box: one button reading `okText`, or "关闭" when it is empty.
MsgboxResult ShowErrorMsgbox(const std::u16string& message, const std::u16string& okText,
                             QWidget* owner);
// Success box: one button, always "好".
MsgboxResult ShowCorrectMsgbox(const std::u16string& message, const std::u16string& okText,
                               QWidget* owner);
// Question or notice: "是" and "否".
MsgboxResult ShowWarningMsgbox(const std::u16string& message, QWidget* owner);

}  // namespace orlo::ui
