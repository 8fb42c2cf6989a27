/*
 * Tests building widget trees from skin layout files under a temporary skin root holding the probe
 * layout. They cover three spellings of the path, error values for missing files, a factory for
 * classes Qt cannot build, loading one layout from inside another's factory, templates that keep
 * the file they read, and the common theme style sheet.
 */
#include "window/SkinLoader.h"

#include <fstream>
#include <string>

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include "DevServerProcess.h"
#include "ProbeWindow.h"
#include "WindowTestSupport.h"

namespace orlo::window {
namespace {

class SkinLoaderTest : public ::testing::Test {
protected:
    SkinLoaderTest() : skinRoot_(QString::fromStdString(skin_.Path().string())) {
        // Every test starts with Probe/Probe.xml already on disk.
        testing::WriteProbeSkin(skin_.Path());
    }

    orlo::testing::TemporaryDirectory skin_;
    testing::ScopedSkinRoot skinRoot_;
};

TEST_F(SkinLoaderTest, BuildsALayoutUnderEitherSpellingOfItsName) {
    // Double slash, backslash and single slash must all find the same file.
    for (const char16_t* name : {u"Probe//Probe.xml", u"Probe\\Probe.xml", u"Probe/Probe.xml"}) {
        QWidget parent;
        const LoadedLayout layout = LoadSkinLayout(QStringView(name), &parent);
        ASSERT_TRUE(layout) << layout.error.toStdString();
        EXPECT_EQ(layout.root->parentWidget(), &parent);
        EXPECT_NE(layout.root->findChild<QPushButton*>(QStringLiteral("OkButton")), nullptr);
        // The caption is a dynamic property (stdset="0" in the layout) set on the root widget.
        EXPECT_EQ(layout.root->property("caption").toInt(), 40);
    }
}

TEST_F(SkinLoaderTest, AMissingFileIsAnErrorValue) {
    QWidget parent;
    const LoadedLayout layout = LoadSkinLayout(u"Nowhere/Nothing.xml", &parent);
    EXPECT_FALSE(layout);
    // The error text names the requested path, so a failure points at its file.
    EXPECT_TRUE(layout.error.contains(QStringLiteral("Nowhere/Nothing.xml")));
}

TEST_F(SkinLoaderTest, TheFactoryBuildsUnknownClassesAndIsNamedByTheLoader) {
    QWidget parent;
    QStringList asked;
    const LoadedLayout layout = LoadSkinLayout(
        u"Probe/Probe.xml", &parent,
        [&asked](const QString& className, QWidget* owner, const QString&) -> QWidget* {
            asked << className;
            // Only Gadget is built here; every other class gets nullptr.
            return className == u"Gadget" ? new QLabel(owner) : nullptr;
        });
    ASSERT_TRUE(layout);
    EXPECT_TRUE(asked.contains(QStringLiteral("Gadget")));
    // Finding a QLabel named Gadget shows the loader gives the factory's widget the layout's name.
    EXPECT_NE(layout.root->findChild<QLabel*>(QStringLiteral("Gadget")), nullptr);
}

TEST_F(SkinLoaderTest, AFactoryMayBuildAnotherLayoutWhileOneIsBuilt) {
    QWidget parent;
    const LoadedLayout outer = LoadSkinLayout(
        u"Probe/Probe.xml", &parent,
        [](const QString& className, QWidget* owner, const QString&) -> QWidget* {
            if (className != u"Gadget")
                return nullptr;
            // The inner layout's root is parented to owner and returned to stand for the gadget.
            const LoadedLayout inner = LoadSkinLayout(u"Probe/Probe.xml", owner);
            return inner.root;
        });
    ASSERT_TRUE(outer) << outer.error.toStdString();
    // The inner layout stands in for the gadget, and the outer one is whole after it.
    EXPECT_EQ(parent.findChildren<QPushButton*>(QStringLiteral("OkButton")).size(), 2);
    EXPECT_EQ(outer.root->property("caption").toInt(), 40);
}

#ifdef __linux__
// Qt's form loader would load every Qt Designer plugin it finds (Qt Quick's among them): time and
// memory at start-up for controls no skin uses.
TEST_F(SkinLoaderTest, BuildingLayoutsLoadsNoDesignerPlugin) {
    QWidget parent;
    ASSERT_TRUE(LoadSkinLayout(u"Probe/Probe.xml", &parent));
    // /proc/self/maps lists every file mapped into the process, so a path containing /designer/
    // would mean a plugin was loaded.
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        EXPECT_EQ(line.find("/designer/"), std::string::npos) << line;
}
#endif

TEST_F(SkinLoaderTest, ATemplateIsReadOnceAndBuiltManyTimes) {
    const SkinTemplate row(u"Probe\\Probe.xml");
    ASSERT_TRUE(row.IsValid());
    // Deleting the file after the template is made shows that Instantiate builds from what was
    // read then, while a new template on the same path is invalid.
    std::filesystem::remove(skin_.Path() / "Probe" / "Probe.xml");
    QWidget parent;
    EXPECT_TRUE(row.Instantiate(&parent));
    EXPECT_TRUE(row.Instantiate(&parent));
    EXPECT_EQ(parent.findChildren<QPushButton*>(QStringLiteral("OkButton")).size(), 2);
    EXPECT_FALSE(SkinTemplate(u"Probe\\Probe.xml").IsValid());
}

TEST_F(SkinLoaderTest, TheThemeIsTheSkinsCommonStyleSheet) {
    // With no Common/Theme.qss the sheet is empty; the second call sees the new file, so the sheet
    // is not kept from the first call.
    EXPECT_EQ(SkinStyleSheet(), QString());
    std::filesystem::create_directories(skin_.Path() / "Common");
    std::ofstream(skin_.Path() / "Common" / "Theme.qss") << "QWidget { color: #E6E9EF; }";
    EXPECT_EQ(SkinStyleSheet(), QStringLiteral("QWidget { color: #E6E9EF; }"));
}

}  // namespace
}  // namespace orlo::window
