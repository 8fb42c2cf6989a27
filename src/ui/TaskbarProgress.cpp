/*
 * Puts a percent in the title of the top-most owner window and restores the saved plain title on
 * Clear or on destruction.
 */
#include "ui/TaskbarProgress.h"

#include <algorithm>

namespace orlo::ui {
namespace {

QWidget* TopOwner(QWidget* window) {
    if (!window)
        return nullptr;
    QWidget* top = window->window();
    // window() gives a widget's top-level window. An owned top-level window has a parent, so the
    // climb goes on until a window with no parent is reached.
    while (top->parentWidget())
        top = top->parentWidget()->window();
    return top;
}

}  // namespace

TaskbarProgress::TaskbarProgress(QWidget* window) : taskbarWindow_(TopOwner(window)) {}

TaskbarProgress::~TaskbarProgress() {
    Clear();
}

QString TaskbarProgress::DecoratedTitle(int perMille, const QString& title) {
    // 523 per mille shows as 52, and 1200 clamps to 1000 and shows as 100.
    const int percent = std::clamp(perMille, 0, 1000) / 10;
    return QStringLiteral("%1% · %2").arg(percent).arg(title);
}

void TaskbarProgress::SetPerMille(int perMille) {
    if (!taskbarWindow_)
        return;
    // The title is saved only on the first call, so later updates never save an already decorated
    // title.
    if (!decorated_) {
        plainTitle_ = taskbarWindow_->windowTitle();
        decorated_ = true;
    }
    taskbarWindow_->setWindowTitle(DecoratedTitle(perMille, plainTitle_));
}

void TaskbarProgress::Clear() {
    // The QPointer is null once the window is gone, and then there is nothing to restore.
    if (decorated_ && taskbarWindow_)
        taskbarWindow_->setWindowTitle(plainTitle_);
    decorated_ = false;
}

}  // namespace orlo::ui
