#pragma once

#include <mutex>
#include <utility>

#include "upload/job/PendingPackage.h"

namespace orlo::ui {

// The main window's record of the package being added. The main window sets the game, the
// add-package dialog the file and name, the upload its digest and size, and the registration
// reads it back, partly from worker threads: every access goes through the lock and hands out
// or takes whole copies. Thread-safe.
class SharedPendingPackage final {
public:
    upload::PendingPackage Get() const {
        std::lock_guard lock(mutex_);
        return package_;
    }

    // Runs `change` on the record under the lock; `change` must not call back into this object.
    template <typename Change>
    void Update(Change&& change) {
        std::lock_guard lock(mutex_);
        std::forward<Change>(change)(package_);
    }

private:
    mutable std::mutex mutex_;
    upload::PendingPackage package_;
};

}  // namespace orlo::ui
