/*
 * Stores a control's user data and tag as Qt dynamic properties on the widget itself, so they live
 * and die with it. On a control where nothing was set, the getters return an empty string and 0,
 * which is what an invalid QVariant converts to.
 */
#include "window/ControlData.h"

#include <QVariant>
#include <QWidget>

namespace orlo::window {
namespace {

constexpr char kUserDataProperty[] = "orloUserData";
constexpr char kTagProperty[] = "orloTag";

}  // namespace

void SetUserData(QWidget* control, const QString& userData) {
    control->setProperty(kUserDataProperty, userData);
}

QString GetUserData(const QWidget* control) {
    return control->property(kUserDataProperty).toString();
}

void SetTag(QWidget* control, std::uintptr_t tag) {
    // Stored as a 64-bit value, so a pointer-sized number comes back unchanged on any platform.
    control->setProperty(kTagProperty, QVariant::fromValue<quint64>(tag));
}

std::uintptr_t GetTag(const QWidget* control) {
    return static_cast<std::uintptr_t>(control->property(kTagProperty).value<quint64>());
}

}  // namespace orlo::window
