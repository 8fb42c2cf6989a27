#pragma once

#include <functional>
#include <map>
#include <memory>

class QTimer;

namespace orlo::window {

// Repeating timers addressed by a number, as windows and controls use them: starting an id that
// runs restarts it with the new period, and every tick reports the id. Owned by a window or a
// control on the UI thread; not thread-safe.
class IdTimers final {
public:
    using TickHandler = std::function<void(unsigned id)>;

    explicit IdTimers(TickHandler onTick);
    ~IdTimers();
    IdTimers(const IdTimers&) = delete;
    IdTimers& operator=(const IdTimers&) = delete;

    void Start(unsigned id, int periodMilliseconds);
    void Stop(unsigned id);
    void StopAll();
    bool IsRunning(unsigned id) const;

private:
    TickHandler onTick_;
    std::map<unsigned, std::unique_ptr<QTimer>> timers_;
};

}  // namespace orlo::window
