#pragma once

#include <cstdint>
#include <vector>

#include <QString>

#include "ui/ListRow.h"

class QLabel;
class QWidget;

namespace orlo::ui {

// One control built from a row layout, with its labels and buttons found once, that shows one
// row at a time: a list hands it from row to row as they scroll through the view. The row
// control carries the row's id as user data, and so do its buttons, whose tag is the row
// control. The widgets belong to their Qt parent. UI thread only.
class ListRowControl final {
public:
    // `root` was built from the layout of `kind`.
    ListRowControl(ListRowKind kind, QWidget* root);

    ListRowKind Kind() const { return kind_; }
    QWidget* Root() const { return root_; }
    // The serial of the row shown; 0 while free.
    std::uint64_t Serial() const { return serial_; }

    // Shows `row`; only what differs from the row shown before is set.
    void Show(const ListRow& row);
    // Frees the control for another row and hides it.
    void Release();

private:
    ListRowKind kind_;
    QWidget* root_;
    std::vector<QLabel*> labels_;    // by the layout's labels; null where the skin has none
    std::vector<QWidget*> buttons_;  // found ones only
    std::uint64_t serial_ = 0;
    QString userData_;
    QString tone_;
};

}  // namespace orlo::ui
