/*
 * Carries a window message through Qt's event queue and keeps a sent message's promise: the
 * destructor answers 0 unless Answer already ran, so a waiting sender is always released.
 */
#include "window/WindowMessageEvent.h"

#include <utility>

namespace orlo::window {

WindowMessageEvent::WindowMessageEvent(WindowMessage message, std::shared_ptr<Reply> reply)
    : QEvent(EventType()), message_(std::move(message)), reply_(std::move(reply)) {}

WindowMessageEvent::~WindowMessageEvent() {
    Answer(0);
}

QEvent::Type WindowMessageEvent::EventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void WindowMessageEvent::Answer(std::intptr_t result) {
    if (!reply_)
        return;
    reply_->set_value(result);
    reply_.reset();
}

}  // namespace orlo::window
