#pragma once

#include <cstdint>

#include <QString>

class QWidget;

namespace orlo::window {

// What a control reports to its window: "click" (buttons), "selectchanged" (check boxes,
// options), "textchanged" and "return" (edits), "itemselect" (combo boxes; wParam is the new
// index), and whatever our own controls raise through WindowImplBase::SendNotify.
struct Notification {
    QString type;
    QWidget* sender = nullptr;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

}  // namespace orlo::window
