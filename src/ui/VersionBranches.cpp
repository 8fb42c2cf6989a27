/*
 * Keeps the versions created in this run, each with the branch list it belongs to, and mirrors
 * those of the shown game into three list controls indexed by branch number 0 to 2. Add records a
 * version and lists it if its game is shown. ShowGame rebuilds every list from the records. Take
 * removes a row and its record. BranchHolding walks up from a row's button to its list to find the
 * branch. Options and lists are looked up once by name and may be null, so each use checks.
 */
#include "ui/VersionBranches.h"

#include <algorithm>

#include <QAbstractButton>

#include "ui/PackageListUI.h"
#include "ui/VersionRequest.h"
#include "window/ControlData.h"
#include "window/WindowImplBase.h"

namespace orlo::ui {
namespace {

// A row's buttons sit directly in the row, the row in the list's content, that in the list's
// viewport: the list is the fourth ancestor.
constexpr int kButtonDepthInList = 4;

}  // namespace

VersionBranches::VersionBranches(const window::WindowImplBase& window)
    : options_{window.FindControl<QAbstractButton>(QStringLiteral("ReleaseVersionOption")),
               window.FindControl<QAbstractButton>(QStringLiteral("DeveloperVersionOption")),
               window.FindControl<QAbstractButton>(QStringLiteral("QAVersionOption"))},
      lists_{window.FindControl<CPackageListUI>(QStringLiteral("VersionReleaseList")),
             window.FindControl<CPackageListUI>(QStringLiteral("VersionDeveloperList")),
             window.FindControl<CPackageListUI>(QStringLiteral("VersionQAList"))} {}

std::int32_t VersionBranches::SelectedBranch() const {
    // Branches are scanned Release, Developer, QA, so if several options were checked the lowest
    // number wins.
    for (std::int32_t branch = kReleaseBranch; branch <= kQaBranch; ++branch) {
        const QAbstractButton* option = options_[static_cast<std::size_t>(branch)];
        if (option != nullptr && option->isChecked())
            return branch;
    }
    return kReleaseBranch;
}

void VersionBranches::ShowGame(std::int32_t gameId) {
    // Set before rebuilding, so later Add and Take compare against this game.
    shownGameId_ = gameId;
    for (CPackageListUI* list : lists_) {
        if (list != nullptr)
            list->RemoveAll();
    }
    // Rows are added again in the order kept, which is the order of creation.
    for (const Kept& kept : versions_) {
        if (kept.version.gameId != gameId)
            continue;
        if (CPackageListUI* list = ListOf(kept.branch))
            list->AddVersionRow(kept.version);
    }
}

void VersionBranches::Add(const service::VersionInformation& version,
                          std::int32_t requestedBranch) {
    // A branch outside 0..2 has no list, so the requested one is used and kept; e.g. branch 7
    // requested as 1 is stored with 1, and ShowGame later lists it on Developer too.
    const std::int32_t branch =
        ListOf(version.branch) != nullptr ? version.branch : requestedBranch;
    versions_.push_back({version, branch});
    // Versions of other games stay kept, so switching back to their game lists them again.
    if (version.gameId != shownGameId_)
        return;
    if (CPackageListUI* list = ListOf(branch))
        list->AddVersionRow(version);
}

std::optional<std::int32_t> VersionBranches::BranchHolding(const QWidget& button) const {
    const QWidget* ancestor = &button;
    // The walk stops if the parent chain ends early; fewer than four ancestors yields nothing.
    for (int level = 0; level < kButtonDepthInList && ancestor != nullptr; ++level)
        ancestor = ancestor->parentWidget();
    if (ancestor == nullptr)
        return std::nullopt;
    // A version list is known by its name, which names its branch.
    for (std::int32_t branch = kReleaseBranch; branch <= kQaBranch; ++branch) {
        const CPackageListUI* list = lists_[static_cast<std::size_t>(branch)];
        if (list != nullptr && list->objectName() == ancestor->objectName())
            return branch;
    }
    return std::nullopt;
}

std::optional<service::VersionInformation> VersionBranches::Take(std::int32_t branch,
                                                                 std::int32_t versionId) {
    CPackageListUI* list = ListOf(branch);
    // Rows are found by the version id as decimal text, e.g. 42 as "42".
    const int row = list != nullptr ? list->IndexOf(QString::number(versionId)) : -1;
    if (row < 0)
        return std::nullopt;
    list->RemoveAt(row);
    const auto kept = std::find_if(versions_.begin(), versions_.end(), [&](const Kept& entry) {
        return entry.version.versionId == versionId && entry.version.gameId == shownGameId_;
    });
    // The row existed but no record matched the shown game, so a record with only id, game and
    // branch filled in is returned.
    if (kept == versions_.end()) {
        service::VersionInformation unknown;
        unknown.versionId = versionId;
        unknown.gameId = shownGameId_;
        unknown.branch = branch;
        return unknown;
    }
    service::VersionInformation version = kept->version;
    // The record is copied before erasing, since the erase invalidates the iterator.
    versions_.erase(kept);
    return version;
}

bool VersionBranches::UsesPackage(std::int32_t gameId, std::int32_t packageId) const {
    return std::any_of(versions_.begin(), versions_.end(), [&](const Kept& kept) {
        return kept.version.gameId == gameId && kept.version.packageId == packageId;
    });
}

CPackageListUI* VersionBranches::ListOf(std::int32_t branch) const {
    if (branch < kReleaseBranch || branch > kQaBranch)
        return nullptr;
    return lists_[static_cast<std::size_t>(branch)];
}

}  // namespace orlo::ui
