#pragma once

#include "service/PackageInformation.h"

namespace orlo::ui {

class CPackageListUI;

// The package list's rows from the current game's packages. UI thread only.

// Replaces every row with one per package, in the order of `packages`.
void FillPackageRows(CPackageListUI& list, const service::PackageList& packages);

// Updates the state label of each row whose package is among `packages`; rows are neither added
// nor removed, and the other labels keep their text.
void ShowPackageStates(CPackageListUI& list, const service::PackageList& packages);

}  // namespace orlo::ui
