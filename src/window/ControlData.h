#pragma once

#include <cstdint>

#include <QString>

class QWidget;

// The two values a control carries for its window: user data (rows and combo items keep their
// record's id there as decimal text) and a tag (a number, or a related control's address).
namespace orlo::window {

void SetUserData(QWidget* control, const QString& userData);
QString GetUserData(const QWidget* control);

void SetTag(QWidget* control, std::uintptr_t tag);
std::uintptr_t GetTag(const QWidget* control);

}  // namespace orlo::window
