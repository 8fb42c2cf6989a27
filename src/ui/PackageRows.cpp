#include "ui/PackageRows.h"

#include <unordered_map>

#include "ui/AnsiText.h"
#include "ui/PackageDisplay.h"
#include "ui/PackageListUI.h"

namespace orlo::ui {

void FillPackageRows(CPackageListUI& list, const service::PackageList& packages) {
    list.RemoveAll();
    for (const auto& package : packages)
        list.AddPackageRow(MakePackageDisplayRecord(*package));
}

void ShowPackageStates(CPackageListUI& list, const service::PackageList& packages) {
    // The first package of each id, as a search from the front would find it.
    std::unordered_map<std::int32_t, std::int32_t> stateOf;
    stateOf.reserve(packages.size());
    for (const auto& package : packages)
        stateOf.emplace(package->packageId, package->packageState);
    // A handful of states, each shown by many rows: each text is converted once.
    std::unordered_map<std::int32_t, QString> textOf;
    for (int i = 0; i < list.GetCount(); ++i) {
        const auto found = stateOf.find(list.GetItemUserData(i).toInt());
        if (found == stateOf.end())
            continue;
        auto text = textOf.find(found->second);
        if (text == textOf.end())
            text = textOf.emplace(found->second, FromAnsi(PackageStateText(found->second))).first;
        list.SetPackageState(i, text->second, QString::fromLatin1(PackageStateTone(found->second)));
    }
}

}  // namespace orlo::ui
