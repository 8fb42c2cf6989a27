/*
 * Tests timers keyed by caller-chosen ids that all report through one callback. Several ids run at
 * once, each can be stopped alone or all together, unknown ids are ignored, and a tick may stop
 * its own timer.
 */
#include "window/IdTimers.h"

#include <vector>

#include <gtest/gtest.h>

#include "WindowTestSupport.h"

namespace orlo::window {
namespace {

using testing::WaitUntil;

TEST(IdTimersTest, EachTimerReportsItsOwnIdUntilStopped) {
    std::vector<unsigned> ticks;
    IdTimers timers([&ticks](unsigned id) { ticks.push_back(id); });
    timers.Start(10, 5);
    timers.Start(0, 5);
    EXPECT_TRUE(timers.IsRunning(10));
    // Waiting for two ticks of each id shows that both timers repeat and do not fire only once.
    ASSERT_TRUE(WaitUntil(
        [&] { return std::ranges::count(ticks, 10u) >= 2 && std::ranges::count(ticks, 0u) >= 2; }));
    timers.Stop(10);
    EXPECT_FALSE(timers.IsRunning(10));
    EXPECT_TRUE(timers.IsRunning(0));
    timers.StopAll();
    EXPECT_FALSE(timers.IsRunning(0));
    EXPECT_FALSE(timers.IsRunning(99));
    timers.Stop(99);  // unknown ids are ignored
}

TEST(IdTimersTest, ATimerMayStopItselfFromItsOwnTick) {
    int ticks = 0;
    IdTimers* self = nullptr;
    IdTimers timers([&](unsigned id) {
        ++ticks;
        self->Stop(id);
    });
    // self is set before Start, so the callback never sees a null pointer.
    self = &timers;
    timers.Start(1, 1);
    ASSERT_TRUE(WaitUntil([&] { return ticks == 1; }));
    EXPECT_FALSE(timers.IsRunning(1));
    // Starting the same id again after it stopped itself must give one more tick.
    timers.Start(1, 1);  // restartable after stopping
    ASSERT_TRUE(WaitUntil([&] { return ticks == 2; }));
}

}  // namespace
}  // namespace orlo::window
