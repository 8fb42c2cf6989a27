#include "ui/PackageRows.h"

#include <algorithm>

#include <QLabel>
#include <QStyle>

#include "ui/AnsiText.h"
#include "ui/PackageDisplay.h"
#include "ui/PackageListUI.h"
#include "window/ControlData.h"

namespace orlo::ui {
namespace {

// The style sheet picks the tone's colour only when the label is polished again.
void Repolish(QWidget* control) {
    control->style()->unpolish(control);
    control->style()->polish(control);
}

}  // namespace

void FillPackageRows(CPackageListUI& list, const service::PackageList& packages) {
    list.RemoveAll();
    for (const auto& package : packages)
        list.AddPackageRow(MakePackageDisplayRecord(*package));
}

void ShowPackageStates(CPackageListUI& list, const service::PackageList& packages) {
    for (int i = 0; i < list.GetCount(); ++i) {
        QWidget* row = list.GetItemAt(i);
        const int packageId = window::GetUserData(row).toInt();
        const auto package =
            std::find_if(packages.begin(), packages.end(),
                         [packageId](const auto& entry) { return entry->packageId == packageId; });
        auto* stateLabel = row->findChild<QLabel*>(QStringLiteral("ItemPackageStateLabel"));
        if (package == packages.end() || stateLabel == nullptr)
            continue;
        stateLabel->setText(FromAnsi(PackageStateText((*package)->packageState)));
        stateLabel->setProperty(kStateToneProperty,
                                QString::fromLatin1(PackageStateTone((*package)->packageState)));
        Repolish(stateLabel);
    }
}

}  // namespace orlo::ui
