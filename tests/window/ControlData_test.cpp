/*
 * Checks that a widget's user data and tag start empty (empty string, zero) and read back exactly
 * what was set, with the tag holding another widget's address as an integer.
 */
#include "window/ControlData.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace orlo::window {
namespace {

TEST(ControlDataTest, UserDataAndTagReadBackAndStartEmpty) {
    QPushButton row;
    QPushButton deleteButton;
    EXPECT_EQ(GetUserData(&deleteButton), QString());
    EXPECT_EQ(GetTag(&deleteButton), 0u);

    SetUserData(&deleteButton, QStringLiteral("1234"));
    SetTag(&deleteButton, reinterpret_cast<std::uintptr_t>(&row));
    EXPECT_EQ(GetUserData(&deleteButton), QStringLiteral("1234"));
    EXPECT_EQ(GetTag(&deleteButton), reinterpret_cast<std::uintptr_t>(&row));
}

}  // namespace
}  // namespace orlo::window
