#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QWidget;

namespace orlo::testing {

// A seeded monkey for Qt widget windows: on every tick it picks a random visible, enabled control
// of a window the user could reach (the open popup, else the active modal window, else any
// window) and sends it a click, a double click, a wheel turn or a key, the way the window system
// would deliver them. Now and then it closes a window as the desktop would. The same seed and
// the same answers of the program give the same run.
//
// Actions run from the event queue, not from inside the timer, so an action that opens a modal
// window (a nested event loop) does not stop the monkey: its next actions run in that loop.
// UI thread only.
class UiMonkey final : public QObject {
public:
    struct Hooks {
        // Windows the monkey may close, and controls it may send events to (by default all).
        std::function<bool(const QWidget& window)> mayClose;
        std::function<bool(const QWidget& control)> mayTarget;
        // Called before each random action: a step the user takes on purpose (signing in, typing
        // a valid name) or a moment they wait (reading a question); either replaces the
        // random action.
        enum class Step { None, Acted, Waited };
        std::function<Step(std::mt19937_64& random)> helpful;
    };

    struct Figures {
        std::uint64_t clicks = 0;
        std::uint64_t doubleClicks = 0;
        std::uint64_t wheels = 0;
        std::uint64_t keys = 0;
        std::uint64_t closes = 0;
        std::uint64_t deliberateSteps = 0;
        std::uint64_t waits = 0;
        std::uint64_t Events() const { return clicks + doubleClicks + wheels + keys + closes; }
    };

    UiMonkey(std::uint64_t seed, Hooks hooks);

    void Start(std::chrono::milliseconds period);
    void Stop();
    bool Running() const { return pump_.isActive(); }

    const Figures& Counts() const { return figures_; }
    // Class or object names of the top-level windows that received an event, with counts.
    const std::map<QString, std::uint64_t>& WindowsReached() const { return reached_; }

    std::mt19937_64& Random() { return random_; }

private:
    void Act();
    void Click(QWidget& target, bool twice);
    void Wheel(QWidget& target);
    void Key(QWidget& target);
    void CloseSomeWindow();
    void NoteReached(const QWidget& window);

    std::mt19937_64 random_;
    Hooks hooks_;
    QTimer pump_;
    bool actionQueued_ = false;
    Figures figures_;
    std::map<QString, std::uint64_t> reached_;
};

// The top-level windows the user can reach now: the open popup, else the active modal window
// (with the windows it does not block), else every visible window.
QList<QWidget*> ReachableWindows();

// The controls of `window` that take input: visible, enabled buttons, edits, combo boxes, lists
// and item views, and the window itself.
QList<QWidget*> InputControls(QWidget& window);

}  // namespace orlo::testing
