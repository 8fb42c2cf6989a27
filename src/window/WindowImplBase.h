#pragma once

#include <cstdint>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "window/IdTimers.h"
#include "window/Notification.h"
#include "window/WindowMessage.h"
#include "window/WindowRegistry.h"
#include "window/WindowStyle.h"

class QEventLoop;

namespace orlo::window {

// The base of every window of the program: a top-level widget built from a skin layout, with the
// life cycle the windows expect.
//
//   Create  -> layout of GetSkinFile() built, controls wired for notifications, InitWindow()
//   open    -> HandleMessage() receives posted/sent messages, timer ticks (WM_TIMER, id in
//              wParam) and WM_CLOSE; Notify() receives control notifications
//   Close   -> WM_CLOSE posted; unless OnClose() handles it, the window closes: it leaves the
//              registry, stops its timers, hides, ends its modal loop and gets OnFinalMessage()
//
// The object outlives its window: a closed window is simply no longer open. Destroying a window
// closes the windows it owns (ending their modal loops) without destroying them. Windows are always
// frameless; the skin draws the caption. The layout's root may carry the properties "caption"
// (height of the strip that drags the window) and "resizable" (else the window keeps the root's
// size); any control may carry "bkimage", an image description shown as its background. UI
// thread only, apart from what WindowRegistry.h offers for workers.
class WindowImplBase : public QWidget {
public:
    WindowImplBase();
    ~WindowImplBase() override;
    WindowImplBase(const WindowImplBase&) = delete;
    WindowImplBase& operator=(const WindowImplBase&) = delete;

    // Builds the window. `owner` keeps an owned window above it (and is what PlaceMsgbox-style
    // code reaches through parentWidget()). False when the skin cannot be loaded.
    bool Create(QWidget* owner, const QString& title, WindowStyle style,
                WindowStyle extendedStyle = 0);

    // Shows the window and runs a nested event loop until it closes; returns the code given to
    // Close (0 when the window system closed it), or -1 when the window is not open. Messages
    // for every other window keep being dispatched meanwhile. An owned window blocks input to
    // its owner while it runs.
    int ShowModal();

    // Closes the window through a posted WM_CLOSE carrying `code`.
    void Close(int code = 1);

    void ShowWindow(bool show = true, bool takeFocus = true);

    // Centres on the owner when it is visible, else on the work area, then keeps the window
    // inside the work area.
    void CenterWindow();

    WindowHandle Handle() const { return handle_; }
    bool IsOpen() const { return handle_ != kNoWindow; }
    QWidget* Owner() const { return owner_; }

    template <typename Control = QWidget>
    Control* FindControl(const QString& name) const {
        return findChild<Control*>(name);
    }

    void SetTimer(unsigned id, int periodMilliseconds);
    void KillTimer(unsigned id);

    // Hands a notification to Notify while the window is open. Our own controls raise theirs here.
    void SendNotify(QWidget* sender, const QString& type, std::uintptr_t wParam = 0,
                    std::intptr_t lParam = 0);

    // Wires buttons, check boxes, edits and combo boxes under `root` to SendNotify; controls
    // added after Create (rows of a list) are wired by calling this for them. Wiring twice is
    // harmless.
    void ConnectNotifications(QWidget* root);

    // Delivers a message the way a posted one arrives. Returns HandleMessage's result.
    std::intptr_t DispatchMessage(const WindowMessage& message);

protected:
    virtual QString GetWindowClassName() const = 0;
    virtual QString GetSkinFile() const = 0;

    // After the skin is built and the controls are wired, before the window is shown.
    virtual void InitWindow() {}
    virtual void Notify(const Notification& /*notification*/) {}

    // Every message passes here. The base hands WM_CLOSE to OnClose, then anything not handled
    // to HandleCustomMessage, then closes the window for an unhandled WM_CLOSE.
    virtual std::intptr_t HandleMessage(const WindowMessage& message);
    virtual std::intptr_t HandleCustomMessage(const WindowMessage& message, bool& handled);
    // Set `handled` to keep the window open.
    virtual std::intptr_t OnClose(const WindowMessage& message, bool& handled);
    // The window has closed. The object may schedule its own deletion here (deleteLater).
    virtual void OnFinalMessage() {}
    // The custom-tag hook: a control for a class name of the skin that Qt does not know.
    virtual QWidget* CreateControl(const QString& className, QWidget* parent, const QString& name);

    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void CloseWindow(int code);
    bool InCaption(const QMouseEvent& event) const;

    WindowHandle handle_ = kNoWindow;
    QPointer<QWidget> owner_;
    QString className_;
    int captionHeight_ = 0;
    QEventLoop* modalLoop_ = nullptr;
    IdTimers timers_;
};

}  // namespace orlo::window
