/*
 * Implements the base of skinned, frameless Qt windows that are driven by messages. Create loads
 * the skin layout into the widget, wires control signals to Notify, registers the window in
 * LiveWindows and calls InitWindow; after that, every entry point checks IsOpen. Timer ticks,
 * delivered messages, the window system's close requests and caption double clicks all pass
 * through DispatchMessage to HandleMessage. There, OnClose and HandleCustomMessage can claim a
 * message before the default close runs. CloseWindow unregisters the window, stops its timers,
 * hides it, ends any ShowModal loop and calls OnFinalMessage.
 */
#include "window/WindowImplBase.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWindow>

#include "window/LiveWindows.h"
#include "window/SkinImage.h"
#include "window/SkinLoader.h"
#include "window/WindowMessageEvent.h"
#include "window/WorkArea.h"

namespace orlo::window {
namespace {

constexpr char kWiredProperty[] = "orloNotificationsWired";
constexpr char kCaptionProperty[] = "caption";
constexpr char kResizableProperty[] = "resizable";
constexpr char kBackgroundImageAttribute[] = "bkimage";

Qt::WindowFlags FlagsFor(bool owned, WindowStyle extendedStyle) {
    // Every window is frameless; dragging and double clicks on the caption are handled in the
    // mouse events below. The tool-window style takes precedence over ownership; otherwise an
    // owned window becomes a Dialog and an unowned one a Window.
    Qt::WindowFlags flags = Qt::FramelessWindowHint;
    if (extendedStyle & WS_EX_TOOLWINDOW)
        return flags | Qt::Tool;
    return flags | (owned ? Qt::Dialog : Qt::Window);
}

}  // namespace

WindowImplBase::WindowImplBase()
    : timers_([this](unsigned id) {
          // Each tick arrives as WM_TIMER with the timer id in wParam, through the same dispatch
          // as every other message.
          DispatchMessage({WM_TIMER, id, 0, {}});
      }) {}

WindowImplBase::~WindowImplBase() {
    // Windows this one owns are not destroyed with it: each belongs to the code that created it,
    // often a frame that still waits in the window's modal loop (a message box on the stack).
    // They close instead, which ends that loop, and are let go.
    const QObjectList children = this->children();
    // Works on a copy of the child list, because setParent(nullptr) removes each child from the
    // live list.
    for (QObject* child : children) {
        if (auto* owned = dynamic_cast<WindowImplBase*>(child)) {
            owned->CloseWindow(0);
            owned->setParent(nullptr);
        }
    }
    // After CloseWindow the handle is already kNoWindow, and this call does nothing.
    LiveWindows::Instance().Unregister(handle_);
}

bool WindowImplBase::Create(QWidget* owner, const QString& title, WindowStyle style,
                            WindowStyle extendedStyle) {
    // A window is created once; a second Create while it is open fails.
    if (IsOpen())
        return false;
    owner_ = owner;
    // Setting the parent with flags both records the owner and makes the widget a top-level window
    // of the chosen kind.
    setParent(owner, FlagsFor(owner != nullptr, extendedStyle));
    setWindowTitle(title);
    setStyleSheet(SkinStyleSheet());

    const LoadedLayout layout =
        LoadSkinLayout(GetSkinFile(), this,
                       [this](const QString& className, QWidget* parent, const QString& name) {
                           return CreateControl(className, parent, name);
                       });
    // On a load failure the error is logged and the window gets no handle and is not registered.
    if (!layout) {
        qWarning("%s", qPrintable(layout.error));
        return false;
    }
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    frame->addWidget(layout.root);
    // Images that the layout asks for by file name, loaded for this screen's pixel density.
    for (QWidget* control : layout.root->findChildren<QWidget*>()) {
        const QVariant image = control->property(kBackgroundImageAttribute);
        // Controls without the property yield an invalid QVariant and are left untouched.
        if (image.isValid())
            SetBackgroundImage(control, image.toString());
    }
    // The root's "caption" property gives how many pixels from the top act as the drag area; a
    // missing property gives 0, so there is no drag area.
    captionHeight_ = layout.root->property(kCaptionProperty).toInt();
    // For a resizable layout, its size is only the starting size and its minimum size is the
    // floor; otherwise the window is fixed at the layout size.
    if (layout.root->property(kResizableProperty).toBool()) {
        setMinimumSize(layout.root->minimumSize());
        resize(layout.root->size());
    } else {
        setFixedSize(layout.root->size());
    }

    className_ = GetWindowClassName();
    setObjectName(className_);
    // The window is registered only after the layout is built. Notifications are wired before
    // InitWindow runs, so signals that InitWindow raises on layout controls already reach Notify.
    handle_ = LiveWindows::Instance().Register(this, className_);
    ConnectNotifications(this);
    InitWindow();
    // InitWindow may close the window, so IsOpen is checked again before showing.
    if (IsOpen() && (style & WS_VISIBLE))
        ShowWindow(true, true);
    return true;
}

int WindowImplBase::ShowModal() {
    if (!IsOpen())
        return -1;
    // Only an owned window is modal, and only to its owner's window chain; an unowned one stays
    // non-modal while the loop below still waits.
    const Qt::WindowModality modality = owner_ ? Qt::WindowModal : Qt::NonModal;
    if (windowModality() != modality) {
        // Qt applies a new modality only when the window is shown again.
        const bool wasVisible = isVisible();
        if (wasVisible)
            hide();
        setWindowModality(modality);
    }
    ShowWindow(true, true);

    // The loop lives in this stack frame; CloseWindow ends it through modalLoop_ and passes the
    // close code as its result.
    QEventLoop loop;
    modalLoop_ = &loop;
    // The window may be destroyed while the loop runs; the QPointer tells whether its members may
    // still be touched afterwards.
    const QPointer<WindowImplBase> self(this);
    const int code = loop.exec(QEventLoop::DialogExec);
    if (self)
        modalLoop_ = nullptr;
    return code;
}

void WindowImplBase::Close(int code) {
    // Travels as WM_CLOSE with the code in wParam, so OnClose and HandleCustomMessage can claim it
    // before CloseWindow runs with that code.
    PostWindowMessage(handle_, WM_CLOSE, static_cast<std::uintptr_t>(code));
}

void WindowImplBase::ShowWindow(bool show, bool takeFocus) {
    if (!IsOpen())
        return;
    if (!show) {
        hide();
        return;
    }
    // Set on every show, so a show that takes focus after one that did not activates the window
    // again.
    setAttribute(Qt::WA_ShowWithoutActivating, !takeFocus);
    QWidget::show();
    if (takeFocus) {
        raise();
        activateWindow();
    }
}

void WindowImplBase::CenterWindow() {
    // The work area comes from the screen nearest the owner, when there is one. A hidden owner is
    // ignored, and the window is centred on that work area instead.
    const QRect workArea = WorkAreaNearest(owner_ ? owner_.data() : this);
    const QRect centreOn = owner_ && owner_->isVisible() ? owner_->frameGeometry() : workArea;
    move(CentredInside(frameGeometry().size(), centreOn, workArea));
}

void WindowImplBase::SetTimer(unsigned id, int periodMilliseconds) {
    // No timer starts on a closed window; KillTimer needs no such check, because stopping an
    // unknown id does nothing.
    if (IsOpen())
        timers_.Start(id, periodMilliseconds);
}

void WindowImplBase::KillTimer(unsigned id) {
    timers_.Stop(id);
}

void WindowImplBase::SendNotify(QWidget* sender, const QString& type, std::uintptr_t wParam,
                                std::intptr_t lParam) {
    if (IsOpen())
        Notify({type, sender, wParam, lParam});
}

void WindowImplBase::ConnectNotifications(QWidget* root) {
    auto wire = [this](QWidget* control) {
        // The property marks controls already wired, so calling this again for a subtree adds no
        // duplicate connections.
        if (control->property(kWiredProperty).toBool())
            return;
        control->setProperty(kWiredProperty, true);
        if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            // The connections use this as their context, so they are dropped when the window is
            // destroyed.
            connect(button, &QAbstractButton::clicked, this,
                    [this, button] { SendNotify(button, QStringLiteral("click")); });
            // Checkable buttons report both "click" and "selectchanged"; toggled also fires when
            // the state is changed from code.
            if (button->isCheckable()) {
                connect(button, &QAbstractButton::toggled, this,
                        [this, button] { SendNotify(button, QStringLiteral("selectchanged")); });
            }
        } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            connect(edit, &QLineEdit::textChanged, this,
                    [this, edit] { SendNotify(edit, QStringLiteral("textchanged")); });
            connect(edit, &QLineEdit::returnPressed, this,
                    [this, edit] { SendNotify(edit, QStringLiteral("return")); });
        } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
            connect(combo, &QComboBox::currentIndexChanged, this, [this, combo](int index) {
                // A combo that is cleared reports index -1, which the cast turns into the largest
                // uintptr_t value.
                SendNotify(combo, QStringLiteral("itemselect"), static_cast<std::uintptr_t>(index));
            });
        }
    };
    wire(root);
    for (QWidget* child : root->findChildren<QWidget*>())
        wire(child);
}

std::intptr_t WindowImplBase::DispatchMessage(const WindowMessage& message) {
    // Messages for a closed window are dropped, with result 0.
    return IsOpen() ? HandleMessage(message) : 0;
}

std::intptr_t WindowImplBase::HandleMessage(const WindowMessage& message) {
    bool handled = false;
    std::intptr_t result = 0;
    // WM_CLOSE goes to OnClose first and then to HandleCustomMessage. Only when neither claims it
    // does the window close, with wParam as the exit code.
    if (message.id == WM_CLOSE) {
        result = OnClose(message, handled);
        if (handled)
            return result;
    }
    result = HandleCustomMessage(message, handled);
    if (handled)
        return result;
    if (message.id == WM_CLOSE)
        CloseWindow(static_cast<int>(message.wParam));
    return 0;
}

std::intptr_t WindowImplBase::HandleCustomMessage(const WindowMessage& /*message*/, bool& handled) {
    // By default nothing is claimed, so every message falls through to the default handling.
    handled = false;
    return 0;
}

std::intptr_t WindowImplBase::OnClose(const WindowMessage& /*message*/, bool& handled) {
    handled = false;
    return 0;
}

QWidget* WindowImplBase::CreateControl(const QString& /*className*/, QWidget* /*parent*/,
                                       const QString& /*name*/) {
    // Null lets the form loader build the class itself.
    return nullptr;
}

bool WindowImplBase::event(QEvent* event) {
    if (event->type() == WindowMessageEvent::EventType()) {
        auto* delivery = static_cast<WindowMessageEvent*>(event);
        // A message still queued when its window closed goes nowhere.
        delivery->Answer(DispatchMessage(delivery->Message()));
        return true;
    }
    return QWidget::event(event);
}

void WindowImplBase::closeEvent(QCloseEvent* event) {
    if (!IsOpen()) {
        // Once the window is closed, the window system's close passes through unchanged.
        event->accept();
        return;
    }
    // The window system asks to close: that is a WM_CLOSE with no code of ours.
    event->ignore();
    // The window closes only if no handler claims this WM_CLOSE, and then with code 0.
    DispatchMessage({WM_CLOSE, 0, 0, {}});
}

void WindowImplBase::mousePressEvent(QMouseEvent* event) {
    // windowHandle is null until the widget has a native window. startSystemMove hands the drag
    // over to the window system.
    if (event->button() == Qt::LeftButton && InCaption(*event) && windowHandle()) {
        windowHandle()->startSystemMove();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void WindowImplBase::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && InCaption(*event)) {
        // A caption double click becomes WM_NCLBUTTONDBLCLK, which only HandleCustomMessage can
        // act on.
        DispatchMessage({WM_NCLBUTTONDBLCLK, 0, 0, {}});
        event->accept();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void WindowImplBase::CloseWindow(int code) {
    if (!IsOpen())
        return;
    // The window leaves the table first, so lookups by its handle stop finding it before the
    // remaining steps run.
    LiveWindows::Instance().Unregister(handle_);
    handle_ = kNoWindow;
    timers_.StopAll();
    hide();
    // exit only marks the loop to stop. ShowModal's exec returns the code after this function,
    // including OnFinalMessage, has finished.
    if (modalLoop_)
        modalLoop_->exit(code);
    OnFinalMessage();
}

bool WindowImplBase::InCaption(const QMouseEvent& event) const {
    // The position is in this widget's coordinates: a captionHeight_ of 30 makes the top 30 pixels
    // the drag area.
    return event.position().y() < captionHeight_;
}

}  // namespace orlo::window
