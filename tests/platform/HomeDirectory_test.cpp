/*
 * Checks that HomeDirectory returns HOME when it is absolute and otherwise still gives an absolute
 * path, restoring or unsetting HOME at the end.
 */
#include "platform/HomeDirectory.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace orlo::platform {
namespace {

TEST(HomeDirectoryTest, HomeVariableWhenAbsoluteElseTheAccount) {
    const char* saved = std::getenv("HOME");
    // The value is copied because a later setenv may overwrite the memory getenv pointed to.
    const std::string original = saved ? saved : "";
    ::setenv("HOME", "/somewhere/home", 1);
    EXPECT_EQ(HomeDirectory(), "/somewhere/home");
    ::setenv("HOME", "relative", 1);
    const std::string fromAccount = HomeDirectory();
    EXPECT_FALSE(fromAccount.empty());
    EXPECT_EQ(fromAccount.front(), '/');
    if (saved)
        ::setenv("HOME", original.c_str(), 1);
    else
        ::unsetenv("HOME");
}

}  // namespace
}  // namespace orlo::platform
