#pragma once

#include <cstdint>
#include <map>

#include "service/PackageInformation.h"

namespace orlo::ui {

// Decides which package list fetched from the service may be shown, so that the list never goes
// back in time. Fetches and deletions run on workers and their answers come in any order:
//   - a list whose fetch began before that of the list last shown is out of date;
//   - a list may still hold a package whose deletion is under way, or was confirmed only after
//     the list was fetched; such a package is left out.
// One game at a time: Reset when a game (another or the same again) is shown anew; lists fetched
// for the game shown before must be dropped by the caller. UI thread only.
class PackageListFreshness final {
public:
    using Serial = std::uint64_t;

    // A fetch of the list begins; its answer goes to Accept with this serial.
    Serial BeginFetch();

    void DeletionRequested(std::int32_t packageId);
    // `deleted`: the service confirmed it; otherwise the package stays and shows again.
    void DeletionAnswered(std::int32_t packageId, bool deleted);

    // False when a later fetch has already been shown: drop this list. Otherwise removes from
    // `packages` those that are being or have been deleted meanwhile, and returns true.
    bool Accept(Serial fetch, service::PackageList& packages);

    void Reset();

private:
    struct Deletion {
        bool pending = true;
        Serial answeredAt = 0;
    };

    Serial clock_ = 0;
    Serial lastShown_ = 0;
    std::map<std::int32_t, Deletion> deletions_;
};

}  // namespace orlo::ui
