#pragma once

#include <array>
#include <cstdint>
#include <memory>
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
// created in this run, which those lists show. UI thread only.
class VersionBranches final {
public:
    // Finds the options and lists in the window's skin; the window must outlive this object.
    explicit VersionBranches(const window::WindowImplBase& window);

    // The branch of the selected option; Release when none is (the skin keeps one selected).
    std::int32_t SelectedBranch() const;

    // Keeps a created version and lists it on its branch, or on `requestedBranch` when the
    // service named a branch we do not know.
    void Add(const service::VersionInformation& version, std::int32_t requestedBranch);

    // Removes the row of a version's delete button and forgets the version; returns its id, or
    // nothing when the button is in no row of the three lists.
    std::optional<std::int32_t> RemoveRowOf(const QWidget& deleteButton);

    // Whether a version created in this run uses the package.
    bool UsesPackage(std::int32_t gameId, std::int32_t packageId) const;

private:
    CPackageListUI* ListOf(std::int32_t branch) const;
    CPackageListUI* ListHolding(const QWidget& button) const;

    std::array<QAbstractButton*, 3> options_;  // by branch
    std::array<CPackageListUI*, 3> lists_;     // by branch
    // In the order they were created.
    std::vector<std::shared_ptr<service::VersionInformation>> versions_;
};

}  // namespace orlo::ui
