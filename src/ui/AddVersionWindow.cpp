/*
 * Builds the add-version dialog for one branch. InitWindow fixes the title and branch options
 * through LookOf, fills the package combo from the given list and disables OK when that list is
 * empty. Confirm copies the selected package's id and the description into request_, posts the
 * request to the main window and closes the dialog.
 */
#include "ui/AddVersionWindow.h"

#include <string_view>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>

#include "core/TextConversion.h"
#include "ui/AnsiText.h"
#include "ui/ClickNames.h"
#include "ui/WindowClassNames.h"
#include "ui/WindowMessages.h"

namespace orlo::ui {
namespace {

struct BranchLook {
    const char16_t* title;
    const char16_t* option;
    std::int32_t branch;
};

// Any branch other than Developer or QA gets the Release look. For example, branch 7 yields the
// Release title, and request_.branch is set to kReleaseBranch, not 7.
BranchLook LookOf(std::int32_t branch) {
    switch (branch) {
        case kDeveloperBranch:
            return {u"新增Developer版本", u"DeveloperChekbox", kDeveloperBranch};
        case kQaBranch:
            return {u"新增QA版本", u"QAChekbox", kQaBranch};
        default:
            return {u"新增Release版本", u"ReleaseChekbox", kReleaseBranch};
    }
}

}  // namespace

CAddVersionWindow::CAddVersionWindow(std::int32_t branch, service::PackageList packages,
                                     std::string versionName)
    : branch_(branch), packages_(std::move(packages)), versionName_(std::move(versionName)) {}

QString CAddVersionWindow::GetWindowClassName() const {
    return QString::fromUtf16(kAddVersionWindowClassName);
}

QString CAddVersionWindow::GetSkinFile() const {
    return QStringLiteral("AddVersionWindow//AddVersionWindow.xml");
}

void CAddVersionWindow::InitWindow() {
    auto* titleLabel = FindControl<QLabel>(QStringLiteral("WindowTitleLabel"));
    FindControl<QLabel>(QStringLiteral("VersionNumberLabel"))->setText(FromAnsi(versionName_));
    descriptionEdit_ = FindControl<QPlainTextEdit>(QStringLiteral("DescriptionEdit"));

    const BranchLook look = LookOf(branch_);
    title_ = look.title;
    request_.branch = look.branch;
    // The dialog creates a version on its own branch only: the other options cannot be chosen.
    for (const char16_t* option : {u"ReleaseChekbox", u"DeveloperChekbox", u"QAChekbox"}) {
        // A checkbox missing from the skin is skipped.
        if (auto* box = FindControl<QAbstractButton>(QString::fromUtf16(option))) {
            const bool own = std::u16string_view(option) == look.option;
            box->setChecked(own);
            box->setEnabled(own);
        }
    }
    titleLabel->setText(QString::fromStdU16String(title_));

    packageCombo_ = FindControl<QComboBox>(QStringLiteral("GameCombox"));
    for (const auto& package : packages_) {
        const QString name = FromAnsi(package->packageName);
        // Each item keeps the package id as decimal text in its data and the full name as its tool
        // tip, for names wider than the combo.
        packageCombo_->addItem(name, QString::number(package->packageId));
        packageCombo_->setItemData(packageCombo_->count() - 1, name, Qt::ToolTipRole);
    }
    // Index -1 leaves the combo blank when there are no packages.
    packageCombo_->setCurrentIndex(packages_.empty() ? -1 : 0);
    // A version needs a package: without one there is nothing to confirm.
    FindControl(QStringLiteral("OkButton"))->setEnabled(!packages_.empty());
}

void CAddVersionWindow::Notify(const window::Notification& notification) {
    if (IsClickOn(notification, u"CloseButton") || IsClickOn(notification, u"CancelButton")) {
        Close(1);
    } else if (IsClickOn(notification, u"OkButton")) {
        Confirm();
    }
    WindowImplBase::Notify(notification);
}

void CAddVersionWindow::Confirm() {
    const int index = packageCombo_->currentIndex();
    // Guards against no selection: nothing is posted and the dialog stays open.
    if (index < 0 || index >= static_cast<int>(packages_.size()))
        return;
    // The id is taken from packages_ by index, which matches the combo because the items were
    // added in list order.
    request_.packageId = packages_[static_cast<std::size_t>(index)]->packageId;
    request_.description = core::WideToAnsi(descriptionEdit_->toPlainText().toStdU16String());
    // Posted before the close: the main window handles it while this dialog still exists.
    window::PostWindowMessage(
        window::FindWindowByClassName(QString::fromUtf16(kMainWindowClassName)),
        WM_VERSION_REQUESTED, 0, reinterpret_cast<std::intptr_t>(&request_), request_);
    // Close(1) is used for OK, Cancel and the close button alike, so the close code does not tell
    // a confirmation from a cancel.
    Close(1);
}

}  // namespace orlo::ui
