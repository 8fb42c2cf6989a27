#pragma once

#include <memory>

#include "ProbeWindow.h"
#include "ui/WindowClassNames.h"

namespace orlo::testing {

// A window registered under the main window's class name that records the messages the dialogs
// post to it. Built from any layout of the skin; never shown.
inline std::unique_ptr<ProbeWindow> OpenMainWindowStandIn() {
    auto window = std::make_unique<ProbeWindow>(QString::fromUtf16(ui::kMainWindowClassName),
                                                QStringLiteral("CommonMsgbox\\ComomnMsgbox.xml"));
    window->Create(nullptr, QStringLiteral("main"), 0);
    return window;
}

}  // namespace orlo::testing
