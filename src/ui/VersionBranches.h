#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "service/VersionInformation.h"

class QAbstractButton;
class QWidget;

namespace orlo::window {
class WindowImplBase;
}

namespace orlo::ui {

class CPackageListUI;

// The version side of the main window: per branch its option and its list, and the versions
// created in this run, kept per game. The lists show the versions of one game, the one shown in
// the window. UI thread only.
class VersionBranches final {
public:
    // Finds the options and lists in the window's skin; the window must outlive this object.
    explicit VersionBranches(const window::WindowImplBase& window);

    // The branch of the selected option; Release when none is (the skin keeps one selected).
    std::int32_t SelectedBranch() const;

    // Lists the versions of `gameId` only.
    void ShowGame(std::int32_t gameId);

    // Keeps a created version (of the game its record names) and lists it on its branch, or on
    // `requestedBranch` when the service named a branch we do not know, if that game is shown.
    void Add(const service::VersionInformation& version, std::int32_t requestedBranch);

    // The branch whose list holds the row of a version's button, or nothing.
    std::optional<std::int32_t> BranchHolding(const QWidget& button) const;

    // Removes the version's row from the branch's list and forgets the version; returns its
    // record, or nothing when the list shows no such row.
    std::optional<service::VersionInformation> Take(std::int32_t branch, std::int32_t versionId);

    // Whether a version created in this run uses the package.
    bool UsesPackage(std::int32_t gameId, std::int32_t packageId) const;

private:
    CPackageListUI* ListOf(std::int32_t branch) const;

    std::array<QAbstractButton*, 3> options_;  // by branch
    std::array<CPackageListUI*, 3> lists_;     // by branch
    struct Kept {
        service::VersionInformation version;
        std::int32_t branch;  // the list it goes to
    };
    // In the order they were created, of every game.
    std::vector<Kept> versions_;
    std::int32_t shownGameId_ = 0;
};

}  // namespace orlo::ui
