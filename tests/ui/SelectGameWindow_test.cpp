/*
 * Tests the game picker window, which is created as a child popup of a probe window that records
 * every user message it receives. The tests build the window from a list of games, drive it
 * through its buttons, either directly or from inside its modal loop, and read back the
 * WM_GAME_CHOSEN messages the probe got. Together they check the combo box contents, that OK sends
 * exactly one message carrying the game id in wParam before the window closes, that Cancel and
 * Close send none, and that an empty list leaves OK disabled.
 */
#include "ui/SelectGameWindow.h"

#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "MainWindowStandIn.h"
#include "UiTestSupport.h"
#include "WindowTestSupport.h"
#include "ui/WindowMessages.h"
#include "window/WindowStyle.h"

namespace orlo::ui {
namespace {

using testing::WaitUntil;

// Three games with ids 1001 to 1003 in this order. The tests rely on index 1 being 1002 and index
// 2 being 1003.
service::AppList Games() {
    service::AppList games;
    for (const auto& [id, name] : std::vector<std::pair<std::int32_t, std::string>>{
             {1001, "星海远征"}, {1002, "Pixel Harbor"}, {1003, "Lantern Tales"}}) {
        auto game = std::make_shared<service::AppInformation>();
        game->gameId = id;
        game->gameName = name;
        games.push_back(game);
    }
    return games;
}

constexpr window::WindowStyle kPopupStyle = 0x96000000;

class SelectGameWindowTest : public ::testing::Test {
protected:
    // Every test gets a new probe window, so recorded messages never carry over from an earlier
    // test.
    SelectGameWindowTest() : mainWindow_(orlo::testing::OpenMainWindowStandIn()) {}

    std::unique_ptr<CSelectGameWindow> Open(service::AppList games) {
        auto window = std::make_unique<CSelectGameWindow>(std::move(games));
        EXPECT_TRUE(window->Create(mainWindow_.get(),
                                   QString::fromUtf16(kSelectGameWindowClassName), kPopupStyle,
                                   window::WS_EX_TOOLWINDOW));
        return window;
    }

    void Click(CSelectGameWindow& window, const char* name) {
        QTest::mouseClick(window.FindControl<QPushButton>(QString::fromLatin1(name)),
                          Qt::LeftButton);
    }

    // Keeps only the WM_GAME_CHOSEN messages, in the order the probe received them.
    std::vector<window::WindowMessage> ChosenMessages() const {
        std::vector<window::WindowMessage> chosen;
        for (const auto& message : mainWindow_->UserMessages()) {
            if (message.id == WM_GAME_CHOSEN)
                chosen.push_back(message);
        }
        return chosen;
    }

    std::unique_ptr<orlo::testing::ProbeWindow> mainWindow_;
};

TEST_F(SelectGameWindowTest, ListsTheGamesWithTheFirstPreselected) {
    auto window = Open(Games());
    auto* combo = window->FindControl<QComboBox>(QStringLiteral("GameCombox"));
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("星海远征"));
    EXPECT_EQ(combo->itemData(0, Qt::ToolTipRole).toString(), QStringLiteral("星海远征"));
    EXPECT_EQ(combo->itemData(2).toString(), QStringLiteral("1003"));
}

TEST_F(SelectGameWindowTest, OkPostsTheChosenGameWhileTheWindowIsStillOpenAndCloses) {
    auto window = Open(Games());
    bool openWhenChosen = false;
    // The hook runs when the probe receives the message, so it captures whether the picker was
    // still open at that moment.
    mainWindow_->onMessage = [&](const window::WindowMessage& message) {
        if (message.id == WM_GAME_CHOSEN)
            openWhenChosen = window->IsOpen();
    };
    window->FindControl<QComboBox>(QStringLiteral("GameCombox"))->setCurrentIndex(1);
    Click(*window, "OkButton");
    // Closing is asynchronous, so the test waits for it before reading the messages.
    ASSERT_TRUE(WaitUntil([&] { return !window->IsOpen(); }));
    const auto chosen = ChosenMessages();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(static_cast<std::int32_t>(chosen[0].wParam), 1002);
    EXPECT_TRUE(openWhenChosen);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(SelectGameWindowTest, RunsModallyUntilChosen) {
    auto window = Open(Games());
    window->CenterWindow();
    // ShowModal blocks the test. This zero-delay timer fires inside the modal loop, selects index
    // 2 and clicks OK, and that ends ShowModal with id 1003 sent.
    QTimer::singleShot(0, [&] {
        window->FindControl<QComboBox>(QStringLiteral("GameCombox"))->setCurrentIndex(2);
        Click(*window, "OkButton");
    });
    window->ShowModal();
    const auto chosen = ChosenMessages();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(static_cast<std::int32_t>(chosen[0].wParam), 1003);
}

TEST_F(SelectGameWindowTest, CancelAndCloseChooseNothing) {
    for (const char* button : {"CancelButton", "CloseButton"}) {
        auto window = Open(Games());
        Click(*window, button);
        ASSERT_TRUE(WaitUntil([&] { return !window->IsOpen(); })) << button;
        // Events that are still queued are delivered before the check, so a late WM_GAME_CHOSEN
        // would be caught here.
        QCoreApplication::processEvents();
        EXPECT_TRUE(ChosenMessages().empty()) << button;
    }
}

// The id -5 travels in wParam; casting wParam back to std::int32_t must give -5 again.
TEST_F(SelectGameWindowTest, AGameIdWithTheHighBitKeepsItsSign) {
    auto game = std::make_shared<service::AppInformation>();
    game->gameId = -5;
    game->gameName = "negative";
    auto window = Open({game});
    Click(*window, "OkButton");
    ASSERT_TRUE(WaitUntil([&] { return !window->IsOpen(); }));
    const auto chosen = ChosenMessages();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(static_cast<std::int32_t>(chosen[0].wParam), -5);
}

// With no games the combo box is empty, and OK is disabled so that no id can be sent.
TEST_F(SelectGameWindowTest, WithoutGamesThereIsNothingToConfirm) {
    auto window = Open({});
    EXPECT_EQ(window->FindControl<QComboBox>(QStringLiteral("GameCombox"))->count(), 0);
    EXPECT_FALSE(window->FindControl<QPushButton>(QStringLiteral("OkButton"))->isEnabled());
}

}  // namespace
}  // namespace orlo::ui
