#include "window/WindowRegistry.h"

#include <memory>
#include <utility>

#include <QCoreApplication>
#include <QThread>

#include "window/LiveWindows.h"
#include "window/WindowImplBase.h"
#include "window/WindowMessageEvent.h"

namespace orlo::window {
namespace {

bool OnUiThread() {
    const auto* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

}  // namespace

WindowHandle FindWindowByClassName(const QString& className) {
    return LiveWindows::Instance().FindByClassName(className);
}

bool IsOpenWindow(WindowHandle window) {
    return LiveWindows::Instance().Visit(window, [](WindowImplBase&) {});
}

bool PostWindowMessage(WindowHandle window, MessageId id, std::uintptr_t wParam,
                       std::intptr_t lParam, std::any payload) {
    // Posting under the table's lock keeps the receiver alive until the event is queued; once
    // queued, Qt discards it if the receiver is destroyed first.
    return LiveWindows::Instance().Visit(window, [&](WindowImplBase& receiver) {
        QCoreApplication::postEvent(
            &receiver, new WindowMessageEvent({id, wParam, lParam, std::move(payload)}));
    });
}

std::intptr_t SendWindowMessage(WindowHandle window, MessageId id, std::uintptr_t wParam,
                                std::intptr_t lParam, std::any payload) {
    WindowMessage message{id, wParam, lParam, std::move(payload)};
    if (OnUiThread()) {
        // Windows are destroyed on this thread only, so the one found stays valid for the call.
        WindowImplBase* receiver = WindowFromHandle(window);
        return receiver ? receiver->DispatchMessage(message) : 0;
    }
    auto reply = std::make_shared<WindowMessageEvent::Reply>();
    auto answer = reply->get_future();
    const bool queued = LiveWindows::Instance().Visit(window, [&](WindowImplBase& receiver) {
        QCoreApplication::postEvent(&receiver, new WindowMessageEvent(std::move(message), reply));
    });
    if (!queued)
        return 0;
    return answer.get();
}

WindowImplBase* WindowFromHandle(WindowHandle window) {
    WindowImplBase* found = nullptr;
    LiveWindows::Instance().Visit(window, [&found](WindowImplBase& open) { found = &open; });
    return found;
}

}  // namespace orlo::window
