/*
 * Tests skin image helpers against a temporary skin root holding three solid PNGs: a 24-pixel
 * image with a 48-pixel @2x variant, and a 24-pixel image with none. They cover taking the file
 * path out of image descriptions, picking the @2x variant on dense screens, showing and clearing
 * label backgrounds (a broken file among them), and applying attribute lists to widgets.
 */
#include "window/SkinImage.h"

#include <fstream>

#include <QImage>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include "DevServerProcess.h"
#include "WindowTestSupport.h"

namespace orlo::window {
namespace {

class SkinImageTest : public ::testing::Test {
protected:
    // skin_ is declared before skinRoot_, so the directory exists before the root points at it,
    // and skinRoot_ is destroyed before the directory.
    SkinImageTest() : skinRoot_(QString::fromStdString(skin_.Path().string())) {
        std::filesystem::create_directories(skin_.Path() / "Kind");
        WriteImage("Kind/mark.png", 24, Qt::red);
        WriteImage("Kind/mark@2x.png", 48, Qt::blue);
        WriteImage("Kind/plain.png", 24, Qt::green);
    }

    void WriteImage(const char* name, int side, Qt::GlobalColor colour) {
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(colour);
        // QImage::save picks the PNG format from the file's extension.
        image.save(QString::fromStdString((skin_.Path() / name).string()));
    }

    orlo::testing::TemporaryDirectory skin_;
    testing::ScopedSkinRoot skinRoot_;
};

TEST_F(SkinImageTest, DescriptionsNameTheirFile) {
    // Backslashes become slashes, the file='...' wrapper and extra attributes such as corner are
    // dropped, absolute paths pass through unchanged, and empty stays empty.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"file='LoginWindow\\loading\\loading01.png'", u"LoginWindow/loading/loading01.png"},
        {u"file='CommonMsgbox\\error.png' corner='2,2,2,2'", u"CommonMsgbox/error.png"},
        {u"MainWindow\\res\\game.png", u"MainWindow/res/game.png"},
        {u"/home/dev/GameIcon/7.png", u"/home/dev/GameIcon/7.png"},
        {u"", u""},
    };
    for (const auto& [description, file] : cases) {
        EXPECT_EQ(ImageFileFromDescription(QStringView(description)), QString::fromUtf16(file));
    }
}

TEST_F(SkinImageTest, HighDensityScreensGetTheDoubleSizeVariant) {
    const QPixmap normal = LoadSkinPixmap(u"Kind\\mark.png", 1.0);
    const QPixmap dense = LoadSkinPixmap(u"Kind\\mark.png", 2.0);
    EXPECT_EQ(normal.size(), QSize(24, 24));
    EXPECT_EQ(dense.size(), QSize(48, 48));
    EXPECT_EQ(dense.devicePixelRatio(), 2.0);
    // 48 pixels at ratio 2 lay out as 24 logical pixels, the same as the normal image.
    EXPECT_EQ(dense.deviceIndependentSize(), QSizeF(24, 24));
    // With no @2x file, the one image is returned at its own size even on a dense screen.
    EXPECT_EQ(LoadSkinPixmap(u"Kind/plain.png", 2.0).size(), QSize(24, 24)) << "no variant";
    EXPECT_TRUE(LoadSkinPixmap(u"Kind/none.png", 1.0).isNull());
}

TEST_F(SkinImageTest, BackgroundImagesShowOnLabelsAndReadBack) {
    QLabel label;
    SetBackgroundImage(&label, QStringLiteral("file='Kind\\plain.png'"));
    EXPECT_EQ(GetBackgroundImage(&label), QStringLiteral("file='Kind\\plain.png'"));
    EXPECT_EQ(label.pixmap().size(), QSize(24, 24));

    QLabel icon;
    icon.setFixedSize(64, 64);
    SetBackgroundImage(&icon, QStringLiteral("Kind/plain.png"));
    // The 24-pixel image is scaled to the label's fixed 64 by 64 size.
    EXPECT_EQ(icon.pixmap().deviceIndependentSize(), QSizeF(64, 64)) << "scaled to the label";

    SetBackgroundImage(&label, QString());
    EXPECT_TRUE(label.pixmap().isNull());

    // An image that cannot be read leaves nothing of the one before.
    std::ofstream(skin_.Path() / "Kind" / "broken.png") << "not a picture";
    // A good image is set first, so the broken one must clear it and not just find nothing there.
    SetBackgroundImage(&label, QStringLiteral("file='Kind\\plain.png'"));
    SetBackgroundImage(&label, QStringLiteral("file='Kind\\broken.png'"));
    EXPECT_TRUE(label.pixmap().isNull());
}

TEST_F(SkinImageTest, AttributeListsApplyKnownAttributes) {
    QLabel label;
    EXPECT_TRUE(ApplyAttributeList(&label, u"bkimage=\"file='Kind\\plain.png'\""));
    EXPECT_EQ(GetBackgroundImage(&label), QStringLiteral("file='Kind\\plain.png'"));
    // An empty list applies nothing and still succeeds.
    EXPECT_TRUE(ApplyAttributeList(&label, u""));

    QPushButton button;
    EXPECT_TRUE(ApplyAttributeList(&button, u"text=\"好\" tooltip=\"tip\" visible=\"false\""));
    EXPECT_EQ(button.text(), QStringLiteral("好"));
    EXPECT_EQ(button.toolTip(), QStringLiteral("tip"));
    EXPECT_TRUE(button.isHidden());
    // An unknown attribute name makes the call return false.
    EXPECT_FALSE(ApplyAttributeList(&button, u"wobble=\"1\""));
}

}  // namespace
}  // namespace orlo::window
