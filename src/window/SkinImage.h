#pragma once

#include <QPixmap>
#include <QString>
#include <QStringView>

class QWidget;

// Images of the skin on controls. UI thread only.
namespace orlo::window {

// The file named by an image description: "file='LoginWindow\loading\loading01.png'" or a bare
// file name. Skin-relative names are normalised; absolute paths stay as they are.
QString ImageFileFromDescription(QStringView description);

// Loads a skin image (or an absolute file) for a screen of `devicePixelRatio`, preferring the
// "@2x" variant beside it on high-density screens. Null when the file cannot be read.
QPixmap LoadSkinPixmap(QStringView fileName, qreal devicePixelRatio);

// Shows the described image as the control's background (labels show it as their pixmap,
// scaled to a fixed-size label). An empty description, or an image that cannot be read, removes
// it. The description is kept and
// reads back through GetBackgroundImage.
void SetBackgroundImage(QWidget* control, const QString& description);
QString GetBackgroundImage(const QWidget* control);

// Applies an attribute list such as "bkimage=\"file='CommonMsgbox\error.png'\"". Known
// attributes: bkimage, text, tooltip, visible. False when the list names an unknown attribute.
bool ApplyAttributeList(QWidget* control, QStringView attributes);

}  // namespace orlo::window
