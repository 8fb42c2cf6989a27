#pragma once

#include <QString>
#include <QStringView>
#include <QWidget>

#include "window/Notification.h"

namespace orlo::ui {

// A "click" whose sender is named `name`, compared without regard to case as the windows do.
inline bool IsClickOn(const window::Notification& notification, QStringView name) {
    return notification.type == u"click" && notification.sender != nullptr &&
           notification.sender->objectName().compare(name, Qt::CaseInsensitive) == 0;
}

}  // namespace orlo::ui
