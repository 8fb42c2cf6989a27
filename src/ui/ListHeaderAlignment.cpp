#include "ui/ListHeaderAlignment.h"

#include <algorithm>

#include <QAbstractScrollArea>
#include <QEvent>
#include <QLayout>
#include <QWidget>

namespace orlo::ui {

void ListHeaderAlignment::Attach(QWidget* header, QAbstractScrollArea* list) {
    if (header == nullptr || list == nullptr || header->layout() == nullptr)
        return;
    new ListHeaderAlignment(header, list);
}

ListHeaderAlignment::ListHeaderAlignment(QWidget* header, QAbstractScrollArea* list)
    : QObject(header),
      header_(header),
      list_(list),
      headerMargins_(header->layout()->contentsMargins()) {
    // The viewport narrows whenever the scroll bar appears, and widens when it goes.
    list->viewport()->installEventFilter(this);
    Update();
}

bool ListHeaderAlignment::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && list_ && watched == list_->viewport())
        Update();
    return QObject::eventFilter(watched, event);
}

void ListHeaderAlignment::Update() {
    if (!list_)
        return;
    // Whatever the list keeps right of its rows: the scroll bar when shown, a frame if any.
    const int besideRows = list_->width() - list_->viewport()->geometry().right() - 1;
    QMargins margins = headerMargins_;
    margins.setRight(headerMargins_.right() + std::max(besideRows, 0));
    if (header_->layout()->contentsMargins() != margins)
        header_->layout()->setContentsMargins(margins);
}

}  // namespace orlo::ui
