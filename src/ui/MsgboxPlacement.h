#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace orlo::ui {

// Moves a message box to where it belongs: centred on its owner's owner (so a box raised by a
// dialog sits on the main window), or on the work area when there is none, and kept inside the
// work area of the screen nearest to that window (or to the box).
void PlaceMsgbox(QWidget* box, QWidget* owner);

// The arithmetic of PlaceMsgbox: `centringWindow` may be null.
QPoint MsgboxPosition(QSize boxSize, const QRect* centringWindow, const QRect& workArea);

}  // namespace orlo::ui
