#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QThread>

#include "window/SkinLocation.h"

// Readable QStrings in test failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace orlo::testing {

// Runs the event loop until `condition` holds or `timeout` passes; returns the condition.
inline bool WaitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeout.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// Points the skin lookup at `directory` and restores the previous root afterwards.
class ScopedSkinRoot final {
public:
    explicit ScopedSkinRoot(const QString& directory) : previous_(window::SkinRoot()) {
        window::SetSkinRoot(directory);
    }
    ~ScopedSkinRoot() { window::SetSkinRoot(previous_); }
    ScopedSkinRoot(const ScopedSkinRoot&) = delete;
    ScopedSkinRoot& operator=(const ScopedSkinRoot&) = delete;

private:
    QString previous_;
};

}  // namespace orlo::testing
