#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace orlo::window {

// The available area (screen minus panels) of the screen nearest to `window`, or of the primary
// screen when the window is on none.
QRect WorkAreaNearest(const QWidget* window);

// Where a window of `size` goes when centred on `centreOn` and then kept inside `workArea`:
// x = (left + right) / 2 - width / 2 (right edge exclusive, halves truncated toward zero), the
// same for y; then moved right/down to the work area's left/top edge, or else left/up so that it
// ends at the right/bottom edge.
QPoint CentredInside(QSize size, const QRect& centreOn, const QRect& workArea);

}  // namespace orlo::window
