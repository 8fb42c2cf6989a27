/*
 * Binds one recycled row widget to ListRow data. The constructor looks up the layout's labels and
 * buttons by object name once. Show then copies a row's id, texts and tone onto them, writing only
 * what differs from the row shown before, and makes the widget visible. Release sets the serial
 * back to 0 and hides the widget, and a serial of 0 is how the pool finds a free control.
 */
#include "ui/ListRowControl.h"

#include <QLabel>
#include <QStyle>

#include "window/ControlData.h"

namespace orlo::ui {

ListRowControl::ListRowControl(ListRowKind kind, QWidget* root) : kind_(kind), root_(root) {
    const ListRowLayout& layout = LayoutOf(kind);
    // Each lookup is pushed even when it finds nothing, so labels_ stays index-aligned with the
    // layout's labels and with the row's texts.
    for (const ListRowLabel& label : layout.labels)
        labels_.push_back(root->findChild<QLabel*>(QString::fromLatin1(label.name)));
    for (const char* name : layout.buttons) {
        if (auto* button = root->findChild<QWidget*>(QString::fromLatin1(name))) {
            window::SetTag(button, reinterpret_cast<std::uintptr_t>(root));
            buttons_.push_back(button);
        }
    }
}

void ListRowControl::Show(const ListRow& row) {
    serial_ = row.serial;
    if (row.userData != userData_) {
        userData_ = row.userData;
        window::SetUserData(root_, userData_);
        for (QWidget* button : buttons_)
            window::SetUserData(button, userData_);
    }
    const std::span<const ListRowLabel> parts = LayoutOf(kind_).labels;
    // Bounded by both sizes, so a row with fewer texts than labels leaves the remaining labels as
    // they were.
    for (std::size_t i = 0; i < labels_.size() && i < row.texts.size(); ++i) {
        QLabel* label = labels_[i];
        if (label == nullptr || label->text() == row.texts[i])
            continue;
        label->setText(row.texts[i]);
        if (parts[i].withToolTip)
            label->setToolTip(row.texts[i]);
    }
    const int toneLabel = LayoutOf(kind_).toneLabel;
    if (toneLabel >= 0 && labels_[static_cast<std::size_t>(toneLabel)] && row.tone != tone_) {
        tone_ = row.tone;
        QLabel* label = labels_[static_cast<std::size_t>(toneLabel)];
        label->setProperty(kStateToneProperty, tone_);
        // The style sheet picks the tone's colour only when the label is polished again.
        if (label->testAttribute(Qt::WA_WState_Polished)) {
            label->style()->unpolish(label);
            label->style()->polish(label);
        }
    }
    root_->show();
}

void ListRowControl::Release() {
    serial_ = 0;
    root_->hide();
}

}  // namespace orlo::ui
