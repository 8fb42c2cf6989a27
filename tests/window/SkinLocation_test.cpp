/*
 * Tests how skin file names are normalised and where the skin root comes from. Backslashes and
 * forward slashes, single or doubled, become one forward slash, and a leading slash is dropped.
 * Without an embedded skin, the root is the "skin" folder beside the executable. An installed
 * program reads the skin folder of its app folders, without the trailing slash. ScopedSkinRoot
 * overrides the root for lookups made within its scope.
 */
#include "window/SkinLocation.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "core/AppFolders.h"

namespace orlo::window {
namespace {

TEST(SkinLocationTest, EitherSeparatorDoubledOrNotNamesTheSameFile) {
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"LoginWindow//LoginWnd.xml", u"LoginWindow/LoginWnd.xml"},
        {u"CommonMsgbox\\ComomnMsgbox.xml", u"CommonMsgbox/ComomnMsgbox.xml"},
        {u"PackageList\\\\PackageListItem.xml", u"PackageList/PackageListItem.xml"},
        {u"LoginWindow\\loading/loading01.png", u"LoginWindow/loading/loading01.png"},
        {u"/res.xml", u"res.xml"},
        {u"res.xml", u"res.xml"},
    };
    // Each failure prints its input, so the failing row is named.
    for (const auto& [given, expected] : cases) {
        EXPECT_EQ(NormalizeSkinFileName(QStringView(given)), QString::fromUtf16(expected))
            << QString::fromUtf16(given).toStdString();
    }
}

TEST(SkinLocationTest, WithoutAnEmbeddedSkinTheFolderBesideTheExecutableIsUsed) {
    // This test binary carries no skin resource.
    EXPECT_FALSE(HasEmbeddedSkin());
    EXPECT_EQ(QDir(DefaultSkinRoot()), QDir(QCoreApplication::applicationDirPath() + "/skin"));
}

TEST(SkinLocationTest, AnInstalledProgramReadsTheSkinOfItsSharedData) {
    // The app folders are process-wide, so the previous ones are kept and set back at the end for
    // later tests.
    const core::AppFolders before = core::GetAppFolders();
    core::AppFolders installed = before;
    installed.skin = "/tmp/root/usr/share/orlo-devtool/skin/";
    installed.installed = true;
    core::SetAppFolders(installed);
    // The trailing slash of the configured folder is gone from the root.
    EXPECT_EQ(DefaultSkinRoot(), QStringLiteral("/tmp/root/usr/share/orlo-devtool/skin"));
    core::SetAppFolders(before);
}

TEST(SkinLocationTest, FilesResolveUnderTheCurrentRoot) {
    testing::ScopedSkinRoot root(QStringLiteral("/opt/skin-root"));
    EXPECT_EQ(SkinRoot(), QStringLiteral("/opt/skin-root"));
    EXPECT_EQ(SkinFilePath(u"MainWindow//MainWindow.xml"),
              QStringLiteral("/opt/skin-root/MainWindow/MainWindow.xml"));
}

}  // namespace
}  // namespace orlo::window
