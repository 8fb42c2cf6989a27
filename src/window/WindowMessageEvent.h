#pragma once

#include <cstdint>
#include <future>
#include <memory>

#include <QEvent>

#include "window/WindowMessage.h"

namespace orlo::window {

// A window message on its way through the UI thread's event queue. A sent message carries the
// promise its sender waits on; the promise is kept whatever happens to the event, so a sender
// never waits for a window that closed or an event that was discarded.
class WindowMessageEvent final : public QEvent {
public:
    using Reply = std::promise<std::intptr_t>;

    explicit WindowMessageEvent(WindowMessage message, std::shared_ptr<Reply> reply = nullptr);
    ~WindowMessageEvent() override;
    WindowMessageEvent(const WindowMessageEvent&) = delete;
    WindowMessageEvent& operator=(const WindowMessageEvent&) = delete;

    static QEvent::Type EventType();

    const WindowMessage& Message() const { return message_; }
    void Answer(std::intptr_t result);

private:
    WindowMessage message_;
    std::shared_ptr<Reply> reply_;
};

}  // namespace orlo::window
