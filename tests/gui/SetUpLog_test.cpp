#include "gui/SetUpLog.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "core/DiagnosticLog.h"

namespace orlo::gui {
namespace {

using testing::WaitUntil;

// The lines of `log` that name the window `name`, without their time and thread.
QStringList LinesOf(const QString& log, const QString& name) {
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.endsWith(QStringLiteral(": ") + name))
            lines << line.section(u']', 4);
    }
    return lines;
}

// A bug report tells which windows the user saw, and when each first stood on the screen after
// being shown: once a showing, however often it is painted meanwhile.
TEST(SetUpLogTest, EachShowingOfAWindowIsLoggedAndSoIsItsFirstFrame) {
    QTemporaryDir folder;
    core::AppFolders folders;
    folders.logs = folder.path().toStdString() + "/";
    ASSERT_TRUE(SetUpLog(folders));
    const QString log = folder.filePath(QString::fromLatin1(kGuiLogFileName));

    QWidget window;
    window.setObjectName(QStringLiteral("ProbeWnd"));
    window.resize(200, 100);
    QStringList expected;
    for (int showing = 1; showing <= 2; ++showing) {
        window.show();
        expected << QStringLiteral("window shown: ProbeWnd")
                 << QStringLiteral("window on screen: ProbeWnd");
        ASSERT_TRUE(WaitUntil([&] { return LinesOf(log, window.objectName()) == expected; }))
            << LinesOf(log, window.objectName()).join(u'|').toStdString();
        window.repaint();
        window.update();
        WaitUntil([] { return false; }, std::chrono::milliseconds(100));
        EXPECT_EQ(LinesOf(log, window.objectName()), expected);
        window.hide();
    }
    core::StopDiagnosticLog();
}

}  // namespace
}  // namespace orlo::gui
