/*
 * Drives Qt widget windows with seeded random input. Each tick of the pump timer queues one call
 * to Act. Act first lets the helpful hook take or skip the step; otherwise it either closes a
 * reachable window or sends a click, double click, wheel turn or key to a control of one.
 * ReachableWindows filters visible top-level windows by popup and modality rules, and
 * InputControls lists the candidate targets inside one window. Every random choice draws from
 * random_, so the same seed and the same hook answers repeat a run, while figures_ and reached_
 * only count.
 */
#include "UiMonkey.h"

#include <array>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMetaObject>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>

namespace orlo::testing {
namespace {

// Key draws uniformly from these sixteen keys.
constexpr std::array kKeys = {Qt::Key_Return,    Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Tab,
                              Qt::Key_Backspace, Qt::Key_Space, Qt::Key_Up,     Qt::Key_Down,
                              Qt::Key_Delete,    Qt::Key_Home,  Qt::Key_End,    Qt::Key_A,
                              Qt::Key_Z,         Qt::Key_0,     Qt::Key_9,      Qt::Key_Period};

// Whether `ancestor` is `window` or one of the windows that own it.
bool OwnsOrIs(const QWidget* ancestor, const QWidget* window) {
    // Walks the owner chain: from each window to the window of its parent widget, stopping at a
    // window with no parent.
    for (const QWidget* w = window; w != nullptr;) {
        if (w == ancestor)
            return true;
        const QWidget* parent = w->parentWidget();
        w = parent ? parent->window() : nullptr;
    }
    return false;
}

// Example: an application-modal dialog D owned by main window M blocks M, because D is not in M's
// owner chain. It does not block a message box owned by D.
bool IsBlocked(const QWidget* window, const QList<QWidget*>& windows) {
    for (const QWidget* modal : windows) {
        if (modal == window || modal->windowModality() == Qt::NonModal)
            continue;
        if (modal->windowModality() == Qt::ApplicationModal && !OwnsOrIs(modal, window))
            return true;
        // A window-modal window blocks the windows that own it.
        if (modal->windowModality() == Qt::WindowModal && window != modal &&
            OwnsOrIs(window, modal)) {
            return true;
        }
    }
    return false;
}

// Precondition: items is not empty. Each caller checks first, or passes a list that holds at least
// the window itself.
template <typename T>
T Pick(std::mt19937_64& random, const QList<T>& items) {
    std::uniform_int_distribution<qsizetype> index(0, items.size() - 1);
    return items[index(random)];
}

}  // namespace

QList<QWidget*> ReachableWindows() {
    // An open popup takes all input, so it is the only reachable window.
    if (QWidget* popup = QApplication::activePopupWidget())
        return {popup};
    QList<QWidget*> visible;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Windows without a native handle are skipped, since Click and Key deliver through that
        // handle.
        if (window->isVisible() && window->windowHandle() != nullptr)
            visible << window;
    }
    QList<QWidget*> reachable;
    for (QWidget* window : visible) {
        if (!IsBlocked(window, visible))
            reachable << window;
    }
    return reachable;
}

QList<QWidget*> InputControls(QWidget& window) {
    // The window itself comes first, so the list is never empty and input may land on its
    // background.
    QList<QWidget*> controls{&window};
    for (QWidget* control : window.findChildren<QWidget*>()) {
        // Child windows are skipped here; ReachableWindows reaches them as top-level windows.
        if (!control->isVisible() || !control->isEnabled() || control->isWindow())
            continue;
        if (qobject_cast<QAbstractButton*>(control) || qobject_cast<QLineEdit*>(control) ||
            qobject_cast<QComboBox*>(control) || qobject_cast<QAbstractScrollArea*>(control)) {
            controls << control;
        }
    }
    return controls;
}

UiMonkey::UiMonkey(std::uint64_t seed, Hooks hooks) : random_(seed), hooks_(std::move(hooks)) {
    connect(&pump_, &QTimer::timeout, this, [this] {
        // At most one action waits in the queue; ticks that come meanwhile are dropped.
        if (actionQueued_)
            return;
        // Queued, so that an action that opens a modal loop leaves the pump running.
        actionQueued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                actionQueued_ = false;
                // A Stop between queueing and running cancels the queued action.
                if (pump_.isActive())
                    Act();
            },
            Qt::QueuedConnection);
    });
}

void UiMonkey::Start(std::chrono::milliseconds period) {
    pump_.start(period);
}

void UiMonkey::Stop() {
    pump_.stop();
}

void UiMonkey::Act() {
    // Without a helpful hook, every tick is a random action.
    switch (hooks_.helpful ? hooks_.helpful(random_) : Hooks::Step::None) {
        case Hooks::Step::Acted:
            ++figures_.deliberateSteps;
            return;
        case Hooks::Step::Waited:
            ++figures_.waits;
            return;
        case Hooks::Step::None:
            break;
    }
    // Roll 0..999: below 15 closes (1.5%), below 700 clicks, below 780 double-clicks, below 880
    // turns the wheel, else a key. Example: roll 742 gives a double click.
    std::uniform_int_distribution<int> percent(0, 999);
    const int roll = percent(random_);
    if (roll < 15) {
        CloseSomeWindow();
        return;
    }
    const QList<QWidget*> windows = ReachableWindows();
    if (windows.isEmpty())
        return;
    QWidget* window = Pick(random_, windows);
    QList<QWidget*> controls = InputControls(*window);
    if (hooks_.mayTarget) {
        // If the filter removes every control, the tick does nothing.
        controls.removeIf([this](const QWidget* control) { return !hooks_.mayTarget(*control); });
        if (controls.isEmpty())
            return;
    }
    QWidget* target = Pick(random_, controls);
    // Counted before delivery, even when Click later returns without sending.
    NoteReached(*window);
    if (roll < 700) {
        Click(*target, false);
    } else if (roll < 780) {
        Click(*target, true);
    } else if (roll < 880) {
        Wheel(*target);
    } else {
        Key(*target);
    }
}

void UiMonkey::Click(QWidget& target, bool twice) {
    QWidget* window = target.window();
    QWindow* handle = window->windowHandle();
    if (handle == nullptr || target.width() <= 0 || target.height() <= 0)
        return;
    // A point inside the target, e.g. width 100 gives x in 0..99.
    std::uniform_int_distribution<int> x(0, target.width() - 1);
    std::uniform_int_distribution<int> y(0, target.height() - 1);
    // QTest on a window handle takes window coordinates.
    const QPoint at = target.mapTo(window, QPoint(x(random_), y(random_)));
    // The point may lie on another control (the window's own area is mostly its children).
    if (const QWidget* hit = window->childAt(at);
        hit && hooks_.mayTarget && !hooks_.mayTarget(*hit))
        return;
    // Through the window system's path: modality, popups and enabled states apply as for a user.
    if (twice) {
        ++figures_.doubleClicks;
        QTest::mouseDClick(handle, Qt::LeftButton, Qt::NoModifier, at);
    } else {
        ++figures_.clicks;
        QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, at);
    }
}

void UiMonkey::Wheel(QWidget& target) {
    ++figures_.wheels;
    std::bernoulli_distribution up(0.5);
    // The centre in the target's own coordinates. The angle delta of 120 is one wheel notch, up or
    // down with equal chance.
    const QPointF at(target.width() / 2.0, target.height() / 2.0);
    QWheelEvent wheel(at, target.mapToGlobal(at), QPoint(), QPoint(0, up(random_) ? 120 : -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Sent straight to the target, not through the window system.
    QApplication::sendEvent(&target, &wheel);
}

void UiMonkey::Key(QWidget& target) {
    QWindow* handle = target.window()->windowHandle();
    if (handle == nullptr)
        return;
    ++figures_.keys;
    std::uniform_int_distribution<std::size_t> key(0, kKeys.size() - 1);
    // Delivered through the window, so it reaches the focused widget, not necessarily the target.
    QTest::keyClick(handle, kKeys[key(random_)]);
}

void UiMonkey::CloseSomeWindow() {
    QList<QWidget*> closable;
    for (QWidget* window : ReachableWindows()) {
        // Without a mayClose hook, every reachable window may be closed.
        if (!hooks_.mayClose || hooks_.mayClose(*window))
            closable << window;
    }
    if (closable.isEmpty())
        return;
    QWidget* window = Pick(random_, closable);
    NoteReached(*window);
    ++figures_.closes;
    window->close();
}

void UiMonkey::NoteReached(const QWidget& window) {
    QString name = window.objectName();
    // Unnamed windows are counted under their class name.
    if (name.isEmpty())
        name = QString::fromLatin1(window.metaObject()->className());
    ++reached_[name];
}

}  // namespace orlo::testing
