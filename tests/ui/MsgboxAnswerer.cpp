/*
 * Answers message boxes from a 5 ms timer on the UI thread. On each tick it looks up the open box
 * by class name and records its texts and button state. It then lets the caller's callback act
 * while the box is still open. Finally it clicks the next queued button name, or okButton once the
 * queue is empty.
 */
#include "MsgboxAnswerer.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "UiTestSupport.h"
#include "ui/CommonMsgbox.h"
#include "ui/WindowClassNames.h"

namespace orlo::testing {

MsgboxAnswerer::MsgboxAnswerer(std::deque<QString> buttons,
                               std::function<void(const Seen&)> whileOpen)
    : buttons_(std::move(buttons)), whileOpen_(std::move(whileOpen)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(5);
}

MsgboxAnswerer::~MsgboxAnswerer() = default;

// A box with a small message gives "message|small"; for example "Delete?" with "cannot undo"
// yields "Delete?|cannot undo".
QStringList MsgboxAnswerer::Messages() const {
    QStringList messages;
    for (const Seen& box : seen_) {
        messages << (box.smallMessage.isEmpty()
                         ? box.message
                         : box.message + QLatin1Char('|') + box.smallMessage);
    }
    return messages;
}

void MsgboxAnswerer::Poll() {
    auto* box = FindOpenWindow<ui::CCommonMsgbox>(QString::fromUtf16(ui::kMsgboxClassName));
    // The handle check stops a box clicked on an earlier tick, still open until its close is
    // handled, from being recorded and answered twice.
    if (box == nullptr || !box->isVisible() || box->Handle() == lastAnswered_)
        return;
    lastAnswered_ = box->Handle();
    Seen seen;
    seen.message = box->FindControl<QLabel>(QStringLiteral("messageLabel"))->text();
    auto* small = box->FindControl<QLabel>(QStringLiteral("smallmessageLabel"));
    seen.smallMessage = small->isHidden() ? QString() : small->text();
    seen.okText = box->FindControl<QPushButton>(QStringLiteral("okButton"))->text();
    seen.cancelShown = !box->FindControl<QPushButton>(QStringLiteral("cancleButton"))->isHidden();
    seen_.push_back(seen);
    // The callback may run the event loop and close the box; the QPointer turns null when the box
    // is deleted, so no click lands on a destroyed widget.
    const QPointer<ui::CCommonMsgbox> open(box);
    if (whileOpen_)
        whileOpen_(seen);
    if (!open)
        return;
    QString button = QStringLiteral("okButton");
    if (!buttons_.empty()) {
        button = buttons_.front();
        buttons_.pop_front();
    }
    box->FindControl<QPushButton>(button)->click();
}

}  // namespace orlo::testing
