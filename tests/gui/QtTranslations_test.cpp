#include "gui/QtTranslations.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace orlo::gui {
namespace {

// Qt's standard buttons and the file chooser take their texts from these contexts.
TEST(QtTranslationsTest, QtsOwnTextsComeInChinese) {
    ASSERT_TRUE(InstallQtTranslations());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Open"), QStringLiteral("打开(&O)"));
    EXPECT_FALSE(InstallQtTranslations(QStringLiteral("xx_NOWHERE")));
}

}  // namespace
}  // namespace orlo::gui
