/*
 * Keeps one QTimer per id, made on the first Start and reused after that, and every timeout calls
 * the shared tick handler with that id. Stopping a timer keeps its object, so all timers live
 * until this object is destroyed.
 */
#include "window/IdTimers.h"

#include <utility>

#include <QTimer>

namespace orlo::window {

IdTimers::IdTimers(TickHandler onTick) : onTick_(std::move(onTick)) {}

IdTimers::~IdTimers() = default;

void IdTimers::Start(unsigned id, int periodMilliseconds) {
    // For a new id, operator[] inserts an empty slot that is filled once below, so restarting a
    // timer never connects a second handler.
    auto& timer = timers_[id];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        // Capturing this relies on the timers being owned here, so no tick outlives the handler.
        QObject::connect(timer.get(), &QTimer::timeout, [this, id] { onTick_(id); });
    }
    timer->start(periodMilliseconds);
}

void IdTimers::Stop(unsigned id) {
    // The timer object stays: Stop may run from inside its own tick.
    if (const auto found = timers_.find(id); found != timers_.end())
        found->second->stop();
}

void IdTimers::StopAll() {
    for (auto& [id, timer] : timers_)
        timer->stop();
}

bool IdTimers::IsRunning(unsigned id) const {
    const auto found = timers_.find(id);
    return found != timers_.end() && found->second->isActive();
}

}  // namespace orlo::window
