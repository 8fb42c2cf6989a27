/*
 * Checks that the GUI's Qt-based folder lookup gives the same record as the core rules, both for
 * an installed layout under a temporary home and when running from the build tree. The first test
 * points HOME at a temporary directory and runs twice: once with the XDG config, cache and state
 * variables set under it, and once with them unset so the home defaults apply. Each run compares
 * the whole record with core::InstalledFolders and then spells out each expected folder. The
 * second test expects folders beside the test executable.
 */
#include "gui/GuiAppFolders.h"

#include <cstdlib>
#include <string>

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

#include "DevServerProcess.h"
#include "platform/HomeDirectory.h"

namespace orlo::gui {
namespace {

// Sets (or, for null, unsets) an environment variable for the scope.
class ScopedVariable {
public:
    // Saves the current value before changing it, so the destructor can put it back.
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // An empty saved value is restored by unsetting the variable.
    ~ScopedVariable() { old_.empty() ? ::unsetenv(name_) : ::setenv(name_, old_.c_str(), 1); }

private:
    const char* name_;
    std::string old_;
};

// What Qt finds for an installed GUI is what the core rules give the CLI.
TEST(GuiAppFoldersTest, QtFindsTheFoldersTheCoreRulesGive) {
    testing::TemporaryDirectory directory;
    const std::string root = directory.Path().string();
    const std::string bin = root + "/usr/bin";
    // HOME is set once outside the loop, so both passes resolve folders under the same temporary
    // root.
    ScopedVariable home("HOME", root.c_str());
    for (const bool withVariables : {true, false}) {
        SCOPED_TRACE(withVariables ? "XDG variables set" : "home defaults");
        // Because these objects live in the loop body, each pass restores the variables on exit.
        // The nullptr pass then truly unsets them, so the core falls back to the home defaults.
        ScopedVariable config("XDG_CONFIG_HOME", withVariables ? (root + "/c").c_str() : nullptr);
        ScopedVariable cache("XDG_CACHE_HOME", withVariables ? (root + "/k").c_str() : nullptr);
        ScopedVariable state("XDG_STATE_HOME", withVariables ? (root + "/s").c_str() : nullptr);
        // The executable folder is root/usr/bin. The install prefix is therefore root/usr, which
        // is where the skin path below comes from.
        const core::AppFolders qt = GuiAppFoldersFor(QString::fromStdString(bin));
        EXPECT_TRUE(qt.installed);
        EXPECT_EQ(qt, core::InstalledFolders(bin + "/", &core::ProcessEnvironment,
                                             platform::HomeDirectory()));
        // The skin comes from the install prefix and does not follow any XDG variable.
        EXPECT_EQ(qt.skin, root + "/usr/share/orlo-devtool/skin/");
        // With variables set, this is root + "/c/orlo-devtool/". Without them, it is root +
        // "/.config/orlo-devtool/".
        EXPECT_EQ(qt.userData, root + (withVariables ? "/c" : "/.config") + "/orlo-devtool/");
        EXPECT_EQ(qt.gameIcons,
                  root + (withVariables ? "/k" : "/.cache") + "/orlo-devtool/GameIcon/");
        EXPECT_EQ(qt.cache, root + (withVariables ? "/k" : "/.cache") + "/orlo-devtool/");
        // Logs go under the state home, whose default is .local/state.
        EXPECT_EQ(qt.logs, root + (withVariables ? "/s" : "/.local/state") + "/orlo-devtool/");
    }
}

TEST(GuiAppFoldersTest, FromTheBuildTreeEverythingStaysBesideTheExecutable) {
    // Outside an installed layout, every folder sits beside the executable. The directory is
    // cleaned and given a trailing '/' to match the form the core expects.
    EXPECT_EQ(GuiAppFolders(),
              core::FoldersBesideExecutable(
                  (QDir::cleanPath(QCoreApplication::applicationDirPath()) + '/').toStdString()));
}

}  // namespace
}  // namespace orlo::gui
