/*
 * Finds the usable area of the screen a window is on and places a centred window inside it.
 * WorkAreaNearest tries the screen under the frame's centre, then the widget's own screen, then
 * the primary screen. CentredInside centres on a rectangle, then clamps each axis separately with
 * ClampSpan.
 */
#include "window/WorkArea.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace orlo::window {
namespace {

// Keeps the start of a span of `length` inside [low, high).
int ClampSpan(int start, int length, int low, int high) {
    if (start < low)
        return low;
    // A span longer than the range ends at high - length, left of low, unless it started left of
    // low.
    if (start + length > high)
        return high - length;
    return start;
}

}  // namespace

QRect WorkAreaNearest(const QWidget* window) {
    QScreen* screen = nullptr;
    if (window) {
        screen = QGuiApplication::screenAt(window->frameGeometry().center());
        if (!screen)
            screen = window->screen();
    }
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QPoint CentredInside(QSize size, const QRect& centreOn, const QRect& workArea) {
    // Edges as exclusive coordinates: QRect::right() is the last pixel inside.
    const int left = centreOn.x();
    const int right = centreOn.x() + centreOn.width();
    const int top = centreOn.y();
    const int bottom = centreOn.y() + centreOn.height();
    // For example, centreOn x 100 and width 401 gives (100 + 501) / 2 = 300; a window 200 wide
    // then starts at 300 - 100 = 200.
    const int x = (left + right) / 2 - size.width() / 2;
    const int y = (top + bottom) / 2 - size.height() / 2;
    return {ClampSpan(x, size.width(), workArea.x(), workArea.x() + workArea.width()),
            ClampSpan(y, size.height(), workArea.y(), workArea.y() + workArea.height())};
}

}  // namespace orlo::window
