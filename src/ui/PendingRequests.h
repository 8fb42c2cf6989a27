#pragma once

#include <array>
#include <cstddef>
#include <iterator>
#include <vector>

namespace orlo::ui {

// The service requests a window is waiting for, by kind: how many of each are under way, and
// which began last (its text is the one the window shows). UI thread only.
template <typename Kind, std::size_t kKinds>
class PendingRequests final {
public:
    void Begin(Kind kind) {
        ++counts_[Index(kind)];
        order_.push_back(kind);
    }

    void End(Kind kind) {
        if (counts_[Index(kind)] == 0)
            return;
        --counts_[Index(kind)];
        for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
            if (*it == kind) {
                order_.erase(std::next(it).base());
                break;
            }
        }
    }

    bool Any() const { return !order_.empty(); }
    bool Has(Kind kind) const { return counts_[Index(kind)] > 0; }
    // The kind of the latest request still under way; only when Any().
    Kind Latest() const { return order_.back(); }

private:
    static std::size_t Index(Kind kind) { return static_cast<std::size_t>(kind); }

    std::array<int, kKinds> counts_{};
    std::vector<Kind> order_;
};

}  // namespace orlo::ui
