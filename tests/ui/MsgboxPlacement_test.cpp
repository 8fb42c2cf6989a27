/*
 * Checks MsgboxPosition: with no centring window the box centres in the work area, otherwise on
 * that window, and the result is then clamped into the work area.
 */
#include "ui/MsgboxPlacement.h"

#include <gtest/gtest.h>

namespace orlo::ui {
namespace {

TEST(MsgboxPlacementTest, CentresOnTheCentringWindowOrTheWorkAreaThenClamps) {
    const QSize box(350, 222);
    const QRect workArea(0, 0, 1920, 1040);
    const QRect mainWindow(300, 200, 1024, 680);
    const QRect nearTheEdge(1700, 900, 400, 300);
    const QRect oddWindow(0, 0, 351, 223);

    // (1920-350)/2 = 785 and (1040-222)/2 = 409; on the main window, 300+(1024-350)/2 = 637 and
    // 200+(680-222)/2 = 429.
    EXPECT_EQ(MsgboxPosition(box, nullptr, workArea), QPoint(785, 409));
    EXPECT_EQ(MsgboxPosition(box, &mainWindow, workArea), QPoint(637, 429));
    // Centring gives (1725, 939), clamped to 1920-350 = 1570 and 1040-222 = 818; offLeft's
    // negative origin clamps to 0 on both axes.
    EXPECT_EQ(MsgboxPosition(box, &nearTheEdge, workArea), QPoint(1570, 818));
    EXPECT_EQ(MsgboxPosition(box, &oddWindow, workArea), QPoint(0, 0)) << "175 - 175, 111 - 111";
    const QRect offLeft(-900, -50, 400, 300);
    EXPECT_EQ(MsgboxPosition(box, &offLeft, workArea), QPoint(0, 0));
}

}  // namespace
}  // namespace orlo::ui
