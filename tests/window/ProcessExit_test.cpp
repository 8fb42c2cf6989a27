/*
 * Checks that process-exit overrides nest like a stack, where the innermost one gets the call and
 * leaving its scope brings back the outer one, and that with no override the process ends with
 * exit code 0.
 */
#include "window/ProcessExit.h"

#include <gtest/gtest.h>

namespace orlo::window {
namespace {

TEST(ProcessExitTest, OverridesNestAndRestore) {
    int outerCalls = 0;
    int innerCalls = 0;
    ScopedProcessExitOverride outer([&] { ++outerCalls; });
    {
        ScopedProcessExitOverride inner([&] { ++innerCalls; });
        TerminateCurrentProcess();
    }
    TerminateCurrentProcess();
    EXPECT_EQ(innerCalls, 1);
    EXPECT_EQ(outerCalls, 1);
}

TEST(ProcessExitDeathTest, EndsTheProcessWithCodeZero) {
    EXPECT_EXIT(TerminateCurrentProcess(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace orlo::window
