/*
 * Checks that setting up the skin switches the skin root to the embedded Qt resource. The test
 * also checks that the files and images the windows use can be found there, both by path and
 * through the "skin:" search prefix.
 */
#include "gui/SetUpSkin.h"

#include <QFile>
#include <QPixmap>

#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "window/SkinImage.h"
#include "window/SkinLocation.h"

namespace orlo::gui {
namespace {

TEST(SetUpSkinTest, TheEmbeddedSkinWinsWhenTheExecutableCarriesIt) {
    // Starts from a root that does not exist. The restore object puts the previous root back when
    // the test ends.
    testing::ScopedSkinRoot restore(QStringLiteral("/nowhere"));
    SetUpSkin();
    EXPECT_EQ(window::SkinRoot(), QStringLiteral(":/skin"));
    // The doubled slash in the name must still resolve to an existing file.
    EXPECT_TRUE(QFile::exists(window::SkinFilePath(u"LoginWindow//LoginWnd.xml")));
    // Images the windows name are there in both densities, and reachable from style sheets.
    for (const char16_t* image :
         {u"CommonMsgbox\\error.png", u"CommonMsgbox\\correct.png", u"CommonMsgbox\\warning.png",
          u"MainWindow\\res\\game.png", u"LoginWindow\\loading\\loading01.png",
          u"LoginWindow\\loading\\loading08.png"}) {
        EXPECT_FALSE(window::LoadSkinPixmap(image, 1.0).isNull());
        // The 2.0 request must yield a pixmap marked with that device pixel ratio.
        EXPECT_EQ(window::LoadSkinPixmap(image, 2.0).devicePixelRatio(), 2.0);
    }
    // The "skin:" prefix is the form that style sheets use to name files.
    EXPECT_TRUE(QFile::exists(QStringLiteral("skin:Common/Theme.qss")));
}

}  // namespace
}  // namespace orlo::gui
