/*
 * One counter stamps both fetch serials and deletion answers, so a confirmation can be ordered
 * against the start of a fetch. Accept refuses lists older than the last one shown, takes out
 * packages whose deletion is pending or came later, then drops settled deletions. Reset leaves the
 * counter running, so serials keep growing.
 */
#include "ui/PackageListFreshness.h"

#include <algorithm>

namespace orlo::ui {

PackageListFreshness::Serial PackageListFreshness::BeginFetch() {
    return ++clock_;
}

void PackageListFreshness::DeletionRequested(std::int32_t packageId) {
    deletions_[packageId] = Deletion{};
}

void PackageListFreshness::DeletionAnswered(std::int32_t packageId, bool deleted) {
    if (!deleted) {
        deletions_.erase(packageId);
        return;
    }
    // Example: fetch 5 begins, then the confirmation gets stamp 6. The list of fetch 5 may still
    // hold the package, and 6 > 5 hides it there.
    deletions_[packageId] = Deletion{false, ++clock_};
}

bool PackageListFreshness::Accept(Serial fetch, service::PackageList& packages) {
    if (fetch < lastShown_)
        return false;
    lastShown_ = fetch;
    std::erase_if(packages, [this, fetch](const auto& package) {
        const auto deletion = deletions_.find(package->packageId);
        return deletion != deletions_.end() &&
               (deletion->second.pending || deletion->second.answeredAt > fetch);
    });
    // A confirmed deletion older than every list still to come can no longer matter.
    std::erase_if(deletions_, [this](const auto& entry) {
        return !entry.second.pending && entry.second.answeredAt <= lastShown_;
    });
    return true;
}

void PackageListFreshness::Reset() {
    lastShown_ = 0;
    deletions_.clear();
}

}  // namespace orlo::ui
