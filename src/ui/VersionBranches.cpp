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
    for (std::int32_t branch = kReleaseBranch; branch <= kQaBranch; ++branch) {
        const QAbstractButton* option = options_[static_cast<std::size_t>(branch)];
        if (option != nullptr && option->isChecked())
            return branch;
    }
    return kReleaseBranch;
}

void VersionBranches::Add(const service::VersionInformation& version,
                          std::int32_t requestedBranch) {
    versions_.push_back(std::make_shared<service::VersionInformation>(version));
    CPackageListUI* list = ListOf(version.branch);
    if (list == nullptr)
        list = ListOf(requestedBranch);
    if (list != nullptr)
        list->AddVersionRow(version);
}

std::optional<std::int32_t> VersionBranches::RemoveRowOf(const QWidget& deleteButton) {
    CPackageListUI* list = ListHolding(deleteButton);
    if (list == nullptr)
        return std::nullopt;
    const QString versionIdText = window::GetUserData(&deleteButton);
    const int row = list->IndexOf(versionIdText);
    if (row < 0)
        return std::nullopt;
    list->RemoveAt(row);
    const std::int32_t versionId = versionIdText.toInt();
    std::erase_if(versions_,
                  [versionId](const auto& version) { return version->versionId == versionId; });
    return versionId;
}

bool VersionBranches::UsesPackage(std::int32_t gameId, std::int32_t packageId) const {
    return std::any_of(versions_.begin(), versions_.end(), [&](const auto& version) {
        return version->gameId == gameId && version->packageId == packageId;
    });
}

CPackageListUI* VersionBranches::ListOf(std::int32_t branch) const {
    if (branch < kReleaseBranch || branch > kQaBranch)
        return nullptr;
    return lists_[static_cast<std::size_t>(branch)];
}

CPackageListUI* VersionBranches::ListHolding(const QWidget& button) const {
    const QWidget* ancestor = &button;
    for (int level = 0; level < kButtonDepthInList && ancestor != nullptr; ++level)
        ancestor = ancestor->parentWidget();
    if (ancestor == nullptr)
        return nullptr;
    // A version list is known by its name, which names its branch.
    const auto list =
        std::find_if(lists_.begin(), lists_.end(), [ancestor](const CPackageListUI* entry) {
            return entry != nullptr && entry->objectName() == ancestor->objectName();
        });
    return list != lists_.end() ? *list : nullptr;
}

}  // namespace orlo::ui
