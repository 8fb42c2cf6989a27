/*
 * Runs the add-package dialog. Notify turns clicks into opening the chooser, confirming or hiding
 * the dialog. A file from the chooser or from a drop goes through TakeFile, which converts it to
 * the file-API code page and checks it. Only a file that passes is shown in the read-only path
 * edit and remembered for StartFolder. Confirm reads both edits, writes them into the shared
 * pending package and posts WM_PACKAGE_CHOSEN to the main window before hiding. Each refused step
 * shows a message box and leaves the earlier file in place.
 */
#include "ui/AddPackageWindow.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

#include "core/TextConversion.h"
#include "ui/AnsiText.h"
#include "ui/ClickNames.h"
#include "ui/CommonMsgbox.h"
#include "ui/PackageChoiceRules.h"
#include "ui/SharedPendingPackage.h"
#include "ui/WindowClassNames.h"
#include "ui/WindowMessages.h"

namespace orlo::ui {
namespace {

constexpr char16_t kNoFileText[] = u"请选择正确的文件";
constexpr char16_t kEnglishPathText[] = u"仅支持英文路径";
// The bar splits the box's text: the part after it is shown as the small message under the main
// one.
constexpr char16_t kNotZipText[] = u"请选择正确的文件|仅支持zip压缩包";
constexpr char16_t kIncompleteText[] = u"请补全上传信息";
constexpr char16_t kNameLengthText[] = u"程序包名称应在3-64个字符之间";

// A cancelled dialog returns an empty name, which becomes nullopt.
std::optional<QString> ChooseWithSystemDialog(QWidget* owner, const QString& startFolder) {
    const QString chosen = QFileDialog::getOpenFileName(
        owner, QStringLiteral("选择程序包"), startFolder, QStringLiteral("ZIP文件 (*.zip)"));
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

// The first local file among the dragged items, or empty.
QString DraggedFile(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls())
        return {};
    // Non-local URLs are skipped, so dragging only web links yields empty.
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return {};
}

}  // namespace

// An empty chooser falls back to the system file dialog, so chooser_ is never empty after
// construction.
CAddPackageWindow::CAddPackageWindow(SharedPendingPackage& pendingPackage, FileChooser chooser)
    : pendingPackage_(pendingPackage),
      chooser_(chooser ? std::move(chooser) : FileChooser(&ChooseWithSystemDialog)) {}

QString CAddPackageWindow::GetWindowClassName() const {
    return QString::fromUtf16(kAddPackageWindowClassName);
}

QString CAddPackageWindow::GetSkinFile() const {
    return QStringLiteral("AddPackageWindow//AddPackage.xml");
}

void CAddPackageWindow::InitWindow() {
    packageNameEdit_ = FindControl<QLineEdit>(QStringLiteral("PackageNameEdit"));
    packagePathEdit_ = FindControl<QLineEdit>(QStringLiteral("PackagePathEdit"));
    // The path only comes through the chooser or a drop, so it has always passed the checks.
    packagePathEdit_->setReadOnly(true);
    // A file dropped anywhere on the dialog, the name edit included, is the package file.
    packageNameEdit_->setAcceptDrops(false);
    packagePathEdit_->setAcceptDrops(false);
    setAcceptDrops(true);
}

// lastChosenPath_ is converted back from the code page; for "/data/pkgs/a.zip" the result is
// "/data/pkgs".
QString CAddPackageWindow::StartFolder() const {
    if (!lastChosenPath_.empty())
        return QFileInfo(FromAnsi(lastChosenPath_)).absolutePath();
    return QDir::homePath();
}

void CAddPackageWindow::Notify(const window::Notification& notification) {
    if (IsClickOn(notification, u"CloseButton") || IsClickOn(notification, u"CancelButton")) {
        ShowWindow(false, true);
    } else if (IsClickOn(notification, u"SelectDirBtn")) {
        ChooseFile();
    } else if (IsClickOn(notification, u"OkButton")) {
        Confirm();
    }
    // The base class sees every notification, whether it was handled here or not.
    WindowImplBase::Notify(notification);
}

std::intptr_t CAddPackageWindow::OnClose(const window::WindowMessage& /*message*/, bool& handled) {
    // One dialog serves the whole run: closed by the desktop, it hides like its close button.
    ShowWindow(false, true);
    // Marking the message handled with result 0 keeps the window from being destroyed.
    handled = true;
    return 0;
}

void CAddPackageWindow::dragEnterEvent(QDragEnterEvent* event) {
    // An enter event that is not accepted makes the drop unavailable for anything without a local
    // file.
    if (!DraggedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CAddPackageWindow::dropEvent(QDropEvent* event) {
    const QString file = DraggedFile(event->mimeData());
    if (file.isEmpty())
        return;
    // The drop is accepted before the folder check, so it completes even when the file is then
    // refused.
    event->acceptProposedAction();
    // The chooser only returns existing files; a drop may bring a folder.
    if (!QFileInfo(file).isFile()) {
        ShowWarningMsgbox(kNoFileText, this);
        return;
    }
    TakeFile(file);
}

void CAddPackageWindow::ChooseFile() {
    const std::optional<QString> chosen = chooser_(this, StartFolder());
    // A cancelled chooser and one that returns an empty name both give the same warning.
    if (!chosen || chosen->isEmpty()) {
        ShowWarningMsgbox(kNoFileText, this);
        return;
    }
    TakeFile(*chosen);
}

bool CAddPackageWindow::TakeFile(const QString& file) {
    // An empty result means the name could not be written in the file-API code page, or was empty
    // to begin with.
    const std::string path = core::WideToAnsi(QDir::toNativeSeparators(file).toStdU16String());
    if (path.empty()) {
        ShowWarningMsgbox(kNoFileText, this);
        return false;
    }
    if (HasDoubleByteCharacters(path)) {
        ShowWarningMsgbox(kEnglishPathText, this);
        return false;
    }
    if (!HasZipExtension(path)) {
        ShowWarningMsgbox(kNotZipText, this);
        return false;
    }
    // Only an accepted file replaces lastChosenPath_ and the path text; a refused one keeps the
    // previous choice.
    lastChosenPath_ = path;
    const QString shown = FromAnsi(path);
    packagePathEdit_->setText(shown);
    packagePathEdit_->setToolTip(shown);
    return true;
}

void CAddPackageWindow::Confirm() {
    // The path edit is read-only, so its text only ever comes from TakeFile.
    const std::u16string name = packageNameEdit_->text().toStdU16String();
    const std::u16string path = packagePathEdit_->text().toStdU16String();
    if (name.empty() || path.empty()) {
        ShowWarningMsgbox(kIncompleteText, this);
        return;
    }
    if (!HasValidPackageNameLength(name)) {
        ShowErrorMsgbox(kNameLengthText, u"", this);
        return;
    }
    // Name and path are stored in the file-API code page, the same page TakeFile checked the path
    // in.
    pendingPackage_.Update([&](upload::PendingPackage& package) {
        package.packageName = core::WideToAnsi(name);
        package.filePath = core::WideToAnsi(path);
    });
    window::PostWindowMessage(
        window::FindWindowByClassName(QString::fromUtf16(kMainWindowClassName)), WM_PACKAGE_CHOSEN);
    // The dialog only hides, so its texts remain the next time it is shown.
    ShowWindow(false, true);
}

}  // namespace orlo::ui
