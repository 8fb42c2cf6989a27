/*
 * Checks CentredInside, which centres a size on a rectangle and then clamps the resulting point
 * into a work area. It also checks that the work area found for no window is not empty.
 */
#include "window/WorkArea.h"

#include <gtest/gtest.h>

namespace orlo::window {
namespace {

struct PlacementCase {
    const char* what;
    QSize size;
    QRect centreOn;
    QRect workArea;
    QPoint expected;
};

TEST(WorkAreaTest, CentredInsideCentresThenClampsToTheWorkArea) {
    const QRect screen(0, 0, 1920, 1040);
    // The expected points equal (2·left + width − size) / 2, truncated toward zero. For example,
    // (−202 + 101 − 10) / 2 = −55.5 gives −55, not −56. On the right edge, x 1725 is clamped to
    // 1920 − 350 = 1570.
    const PlacementCase cases[] = {
        {"centred on the work area", {350, 222}, screen, screen, {785, 409}},
        {"centred on a window", {350, 222}, {100, 100, 1000, 600}, screen, {425, 289}},
        {"odd sizes truncate",
         {351, 223},
         {0, 0, 101, 101},
         {-1000, -1000, 3000, 3000},
         {-125, -61}},
        {"past the left and top edges", {350, 222}, {-400, -300, 100, 100}, screen, {0, 0}},
        {"past the right and bottom edges",
         {350, 222},
         {1800, 1000, 200, 200},
         screen,
         {1570, 818}},
        {"negative coordinates truncate toward zero",
         {10, 10},
         {-101, -101, 101, 101},
         {-2000, -2000, 4000, 4000},
         {-55, -55}},
        {"second screen to the left",
         {350, 222},
         {-1920, 0, 1920, 1080},
         {-1920, 0, 1920, 1040},
         {-1135, 429}},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(CentredInside(test.size, test.centreOn, test.workArea), test.expected)
            << test.what;
    }
}

TEST(WorkAreaTest, WorkAreaOfNoWindowIsThePrimaryScreens) {
    EXPECT_FALSE(WorkAreaNearest(nullptr).isEmpty());
}

}  // namespace
}  // namespace orlo::window
