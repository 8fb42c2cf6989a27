#include "ui/MsgboxPlacement.h"

#include <QWidget>

#include "window/WorkArea.h"

namespace orlo::ui {

QPoint MsgboxPosition(QSize boxSize, const QRect* centringWindow, const QRect& workArea) {
    return window::CentredInside(boxSize, centringWindow ? *centringWindow : workArea, workArea);
}

void PlaceMsgbox(QWidget* box, QWidget* owner) {
    QWidget* centring = nullptr;
    if (owner) {
        // The box's parent is its owner; the owner's own owner is what the box centres on.
        QWidget* parent = box->parentWidget();
        centring = parent ? parent->parentWidget() : nullptr;
        if (centring)
            centring = centring->window();
    }
    const QRect workArea = window::WorkAreaNearest(centring ? centring : box);
    const QRect centringRect = centring ? centring->frameGeometry() : QRect();
    box->move(
        MsgboxPosition(box->frameGeometry().size(), centring ? &centringRect : nullptr, workArea));
}

}  // namespace orlo::ui
