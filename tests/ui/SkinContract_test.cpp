// The control names the code looks up are the contract with the skin. One table lists, per
// layout, every name some window's code finds and the kind of control it expects; later windows
// add their rows here.
#include <QDirIterator>
#include <QWidget>

#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "window/SkinLoader.h"
#include "window/SkinLocation.h"

namespace orlo::ui {
namespace {

// One control a window's code looks up, with the Qt class it must be. The class is checked with
// QObject::inherits, so subclasses pass as well.
struct ControlContract {
    const char* name;
    const char* qtClass;  // the control must be (or derive from) this class
};

// skinFile keeps the code's own spelling, including its mixed separators. The second test passes
// it through NormalizeSkinFileName before comparing it with paths found on disk.
struct LayoutContract {
    const char16_t* skinFile;  // as the code spells it
    std::vector<ControlContract> controls;
};

// The table is built once on first use and shared by both tests. A row naming a control that is
// absent from its layout fails the first test, and a skin layout without a row fails the second.
// Names are matched exactly as they are written here.
const std::vector<LayoutContract>& SkinContracts() {
    static const std::vector<LayoutContract> contracts = {
        {u"CommonMsgbox\\ComomnMsgbox.xml",
         {
             {"closeButton", "QPushButton"},
             {"imageLabel", "QLabel"},
             {"messageLabel", "QLabel"},
             {"okButton", "QPushButton"},
             {"cancleButton", "QPushButton"},
             {"smallmessageLabel", "QLabel"},
         }},
        {u"LoginWindow//LoginWnd.xml",
         {
             {"UserName", "QLineEdit"},
             {"UserPassword", "QLineEdit"},
             {"RememberName", "QCheckBox"},
             {"Error", "QLabel"},
             {"LoginLoadingLabel", "QLabel"},
             {"InformationsLayout", "QWidget"},
             {"LoginLoadingLayout", "QWidget"},
             {"SignIn", "QAbstractButton"},
             {"SignUp", "QAbstractButton"},
             {"CanNotSignIn", "QAbstractButton"},
             {"CloseButton", "QAbstractButton"},
         }},
        {u"MainWindow//MainWindow.xml",
         {
             {"CloseButton", "QAbstractButton"},
             {"MinButton", "QAbstractButton"},
             {"GlobalCurrentGameNameLabel", "QLabel"},
             {"GlobalCurrentGameAppID", "QLabel"},
             {"GlobalCurrentGameIconLabel", "QLabel"},
             {"SignedInLabel", "QLabel"},
             {"ChangeGameButton", "QAbstractButton"},
             {"AddPackageBtn", "QAbstractButton"},
             {"AddVersionBtn", "QAbstractButton"},
             {"VersionManagerAndDeveloperTablayout", "QStackedWidget"},
             {"VersionManagerTablayout", "QStackedWidget"},
             {"ReleaseDeveloperQATablayout", "QStackedWidget"},
             {"VersionManager", "QAbstractButton"},
             {"DeveloperManager", "QAbstractButton"},
             {"AppFileManager", "QAbstractButton"},
             {"VersionList", "QAbstractButton"},
             {"ReleaseVersionOption", "QAbstractButton"},
             {"DeveloperVersionOption", "QAbstractButton"},
             {"QAVersionOption", "QAbstractButton"},
             {"AppPackageList", "QWidget"},
             {"VersionReleaseList", "QWidget"},
             {"VersionDeveloperList", "QWidget"},
             {"VersionQAList", "QWidget"},
         }},
        {u"SelectGameWindow//SelectGameWindow.xml",
         {
             {"GameCombox", "QComboBox"},
             {"OkButton", "QAbstractButton"},
             {"CancelButton", "QAbstractButton"},
             {"CloseButton", "QAbstractButton"},
         }},
        {u"AddPackageWindow//AddPackage.xml",
         {
             {"PackageNameEdit", "QLineEdit"},
             {"PackagePathEdit", "QLineEdit"},
             {"SelectDirBtn", "QAbstractButton"},
             {"OkButton", "QAbstractButton"},
             {"CancelButton", "QAbstractButton"},
             {"CloseButton", "QAbstractButton"},
         }},
        {u"AddVersionWindow//AddVersionWindow.xml",
         {
             {"WindowTitleLabel", "QLabel"},
             {"VersionNumberLabel", "QLabel"},
             {"ReleaseChekbox", "QAbstractButton"},
             {"DeveloperChekbox", "QAbstractButton"},
             {"QAChekbox", "QAbstractButton"},
             {"DescriptionEdit", "QPlainTextEdit"},
             {"GameCombox", "QComboBox"},
             {"OkButton", "QAbstractButton"},
             {"CancelButton", "QAbstractButton"},
             {"CloseButton", "QAbstractButton"},
         }},
        {u"PackageList\\PackageListItem.xml",
         {
             {"ItemPackageNameLabel", "QLabel"},
             {"ItemPackageSizeLabel", "QLabel"},
             {"ItemPackageUploadeTimeLabel", "QLabel"},
             {"ItemPackageMD5Label", "QLabel"},
             {"ItemPackageIDLabel", "QLabel"},
             {"ItemPackageStateLabel", "QLabel"},
             {"ItemPackageDeleteBtn", "QAbstractButton"},
         }},
        {u"PackageList\\VersionListItem.xml",
         {
             {"VersionListItemNameLabel", "QLabel"},
             {"VersionListItemPackageIDLabel", "QLabel"},
             {"VersionListItemDescriptionLabel", "QLabel"},
             {"VersionListItemTimeLabel", "QLabel"},
             {"VersionListItemPackageDeBtn", "QAbstractButton"},
             {"VersionListItemReleaseBtn", "QAbstractButton"},
         }},
        {u"UploadPackageWindow//UploadPackageWindow.xml",
         {
             {"AppNameLabel", "QLabel"},
             {"PackageNameLabel", "QLabel"},
             {"CheckMD5Label", "QLabel"},
             {"PercentLabel", "QLabel"},
             {"TransferedLabel", "QLabel"},
             {"SpeedLabel", "QLabel"},
             {"TimeLeftLabel", "QLabel"},
             {"UploadProgressBar", "QProgressBar"},
             {"CloseButton", "QAbstractButton"},
         }},
    };
    return contracts;
}

TEST(SkinContractTest, EveryControlTheCodeLooksUpExistsWithItsKind) {
    // Each layout is loaded into a throwaway parent that is destroyed at the end of the iteration,
    // so controls from one layout cannot satisfy another.
    for (const auto& layout : SkinContracts()) {
        const QString file = QString::fromUtf16(layout.skinFile);
        QWidget parent;
        const window::LoadedLayout loaded = window::LoadSkinLayout(file, &parent);
        // The test stops at the first layout that does not load, because the lookups below would
        // then have no root to search.
        ASSERT_TRUE(loaded) << loaded.error.toStdString();
        for (const auto& control : layout.controls) {
            const auto matches =
                loaded.root->findChildren<QWidget*>(QString::fromLatin1(control.name));
            // findChildren searches all descendants, so requiring exactly one match fails on a
            // missing name and also on a name used twice. ASSERT is used because front() below
            // needs a non-empty list.
            ASSERT_EQ(matches.size(), 1) << file.toStdString() << ": " << control.name;
            EXPECT_TRUE(matches.front()->inherits(control.qtClass))
                << file.toStdString() << ": " << control.name << " is a "
                << matches.front()->metaObject()->className();
        }
    }
}

// Every .xml file under the skin root must both load and have a row in the table, so a new layout
// cannot be added without naming the controls its code uses.
TEST(SkinContractTest, EveryLayoutOfTheSkinLoadsAndIsCoveredByTheTable) {
    ASSERT_TRUE(window::HasEmbeddedSkin());
    QStringList covered;
    for (const auto& layout : SkinContracts()) {
        covered << window::NormalizeSkinFileName(QStringView(layout.skinFile));
    }
    const QString root = window::SkinRoot();
    QDirIterator files(root, {QStringLiteral("*.xml")}, QDir::Files, QDirIterator::Subdirectories);
    int layouts = 0;
    while (files.hasNext()) {
        // The root and the separator after it are cut off. For example, with root R and file
        // R/A/B.xml, mid(size + 1) gives A/B.xml, the same form that NormalizeSkinFileName
        // produced for the table.
        const QString relative = files.next().mid(root.size() + 1);
        if (relative == QLatin1String(window::kSkinIndexFile))
            continue;
        ++layouts;
        QWidget parent;
        const window::LoadedLayout loaded = window::LoadSkinLayout(relative, &parent);
        EXPECT_TRUE(loaded) << loaded.error.toStdString();
        EXPECT_TRUE(covered.contains(relative)) << relative.toStdString() << " has no contract";
    }
    // Every file found is covered. An equal count also means the table has no rows beyond those
    // files, for example a row naming a layout that no longer exists.
    EXPECT_EQ(layouts, covered.size());
}

}  // namespace
}  // namespace orlo::ui
