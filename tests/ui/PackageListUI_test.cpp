/*
 * Tests for CPackageListUI and its wheel glide. Package and version rows are checked label by
 * label, along with the user data and tag their buttons carry. The tests also cover which widgets
 * the container accepts, that the skin's row layout is read once per list, and that with many rows
 * only those in view get controls while every row keeps its data by index. The SmoothWheelScroll
 * arithmetic is traced tick by tick, then real wheel events are sent to a shown list.
 */
#include "ui/PackageListUI.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "DevServerProcess.h"
#include "WindowTestSupport.h"
#include "ui/ListContainerElementUI.h"
#include "window/ControlData.h"
#include "window/SkinLocation.h"

namespace orlo::ui {
namespace {

using testing::WaitUntil;

// Every field is fixed except id and size, and the name ends in the id, so a test can recompute a
// row's name and id from its index (index 500 holds "Pixel Harbor 501"). The 35 MiB default reads
// back as "35MB".
PackageDisplayRecord Record(std::int32_t id, std::int32_t sizeMiB = 35) {
    return {id,
            "Pixel Harbor " + std::to_string(id),
            sizeMiB,
            "17-07-14 02:40:00",
            "0123456789ABCDEF0123456789ABCDEF",
            "harbor.torrent",
            "构建全部完成",
            "success"};
}

// Returns "<missing>" rather than dereferencing null, so an absent label fails the comparison with
// a readable value instead of crashing.
QString LabelText(QWidget* row, const char* name) {
    auto* label = row->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<missing>");
}

// A size of 0 still prints as "0MB", and the id shows both as a label and as the row's user data
// string.
TEST(PackageListUITest, APackageRowShowsTheRecordAndCarriesItsId) {
    CPackageListUI list(nullptr);
    ASSERT_TRUE(list.AddPackageRow(Record(4321, 0)));
    ASSERT_EQ(list.GetCount(), 1);
    QWidget* row = list.GetItemAt(0);

    EXPECT_EQ(LabelText(row, "ItemPackageNameLabel"), QStringLiteral("Pixel Harbor 4321"));
    EXPECT_EQ(LabelText(row, "ItemPackageSizeLabel"), QStringLiteral("0MB"));
    EXPECT_EQ(LabelText(row, "ItemPackageUploadeTimeLabel"), QStringLiteral("17-07-14 02:40:00"));
    EXPECT_EQ(LabelText(row, "ItemPackageMD5Label"),
              QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
    EXPECT_EQ(LabelText(row, "ItemPackageIDLabel"), QStringLiteral("4321"));
    EXPECT_EQ(LabelText(row, "ItemPackageStateLabel"), QStringLiteral("构建全部完成"));

    // The delete button carries the same id as user data, and its tag holds the row's own address,
    // so one button reaches both the package and its row.
    EXPECT_EQ(window::GetUserData(row), QStringLiteral("4321"));
    EXPECT_EQ(row->minimumHeight(), 30);
    EXPECT_EQ(row->maximumHeight(), 30);
    auto* deleteButton = row->findChild<QAbstractButton*>(QStringLiteral("ItemPackageDeleteBtn"));
    ASSERT_NE(deleteButton, nullptr);
    EXPECT_EQ(window::GetUserData(deleteButton), QStringLiteral("4321"));
    EXPECT_EQ(window::GetTag(deleteButton), reinterpret_cast<std::uintptr_t>(row));
}

// The name and state are UTF-8 strings and must come back unchanged in the QLabel text. A size of
// 1234 prints with no separator.
TEST(PackageListUITest, SizesAndNamesOutsideTheAsciiRangeReadBack) {
    CPackageListUI list(nullptr);
    PackageDisplayRecord record = Record(7, 1234);
    record.name = "星海远征 正式包";
    record.stateText = "构建中";
    ASSERT_TRUE(list.AddPackageRow(record));
    QWidget* row = list.GetItemAt(0);
    EXPECT_EQ(LabelText(row, "ItemPackageSizeLabel"), QStringLiteral("1234MB"));
    EXPECT_EQ(LabelText(row, "ItemPackageNameLabel"), QStringLiteral("星海远征 正式包"));
    EXPECT_EQ(LabelText(row, "ItemPackageStateLabel"), QStringLiteral("构建中"));
}

// Add refuses null and any widget that isn't a CListContainerElementUI, leaving the count at 0.
// Remove refuses null and widgets not in the list, and RemoveAt on an empty list returns false.
TEST(PackageListUITest, TheContainerTakesListRowsOnly) {
    CPackageListUI list(nullptr);
    EXPECT_FALSE(list.Add(nullptr));
    QLabel stray;
    EXPECT_FALSE(list.Add(&stray));
    EXPECT_EQ(list.GetCount(), 0);

    auto* element = new CListContainerElementUI;
    EXPECT_TRUE(list.Add(element));
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetItemAt(0), element);

    EXPECT_FALSE(list.Remove(nullptr));
    EXPECT_FALSE(list.Remove(&stray));
    EXPECT_TRUE(list.Remove(element));
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(list.RemoveAt(0));
}

// Removing index 1 (id 2) moves id 3 up to index 1. After RemoveAll, any index answers null or an
// empty string, and new rows start again from index 0.
TEST(PackageListUITest, RemoveAllEmptiesTheListAndRowsCanBeAddedAgain) {
    CPackageListUI list(nullptr);
    for (int id = 1; id <= 5; ++id)
        ASSERT_TRUE(list.AddPackageRow(Record(id)));
    ASSERT_TRUE(list.RemoveAt(1));
    EXPECT_EQ(list.GetItemUserData(1), QStringLiteral("3"));
    EXPECT_EQ(list.GetItemText(1, u"ItemPackageIDLabel"), QStringLiteral("3"));
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetItemAt(0), nullptr);
    EXPECT_EQ(list.GetItemUserData(0), QString());
    ASSERT_TRUE(list.AddPackageRow(Record(9)));
    EXPECT_EQ(window::GetUserData(list.GetItemAt(0)), QStringLiteral("9"));
}

// Duplicate user data "7" resolves to its first row, index 0. Unknown and empty strings give -1.
// After index 0 is removed, the second "7" has moved up to index 1.
TEST(PackageListUITest, IndexOfFindsTheFirstRowWithTheUserData) {
    CPackageListUI list(nullptr);
    for (int id : {7, 8, 7})
        ASSERT_TRUE(list.AddPackageRow(Record(id)));
    const std::pair<const char*, int> cases[] = {{"7", 0}, {"8", 1}, {"9", -1}, {"", -1}};
    for (const auto& [userData, index] : cases)
        EXPECT_EQ(list.IndexOf(QString::fromLatin1(userData)), index) << userData;
    ASSERT_TRUE(list.RemoveAt(0));
    EXPECT_EQ(list.IndexOf(QStringLiteral("7")), 1);
}

// A version row's user data is the version id (88), not the package id. Each of its two buttons
// must reach the list itself by going up exactly four parents.
TEST(PackageListUITest, VersionRowButtonsFindTheirListFourLevelsUp) {
    CPackageListUI list(nullptr);
    list.setObjectName(QStringLiteral("VersionQAList"));
    service::VersionInformation version;
    version.versionId = 88;
    version.versionName = "1.0.3";
    version.packageId = 4321;
    version.description = "修复存档";
    ASSERT_TRUE(list.AddVersionRow(version));
    QWidget* row = list.GetItemAt(0);
    EXPECT_EQ(window::GetUserData(row), QStringLiteral("88"));
    EXPECT_EQ(LabelText(row, "VersionListItemNameLabel"), QStringLiteral("1.0.3"));
    EXPECT_EQ(LabelText(row, "VersionListItemPackageIDLabel"), QStringLiteral("4321"));
    EXPECT_EQ(LabelText(row, "VersionListItemDescriptionLabel"), QStringLiteral("修复存档"));
    for (const char* name : {"VersionListItemPackageDeBtn", "VersionListItemReleaseBtn"}) {
        auto* button = row->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(window::GetUserData(button), QStringLiteral("88")) << name;
        QWidget* ancestor = button;
        for (int level = 0; level < 4; ++level)
            ancestor = ancestor->parentWidget();
        EXPECT_EQ(ancestor, &list) << name;
    }
}

// A skin folder on disk holding only the package row layout, so the test can take it away.
class RowLayoutOnDisk : public ::testing::Test {
protected:
    // Copies the embedded row layout into a temporary skin folder at
    // PackageList/PackageListItem.xml, so a test can delete or rename the file while the program
    // reads it from disk.
    RowLayoutOnDisk() {
        const auto folder = skin_.Path() / "PackageList";
        std::filesystem::create_directories(folder);
        layoutPath_ = folder / "PackageListItem.xml";
        QFile embedded(QStringLiteral(":/skin/PackageList/PackageListItem.xml"));
        EXPECT_TRUE(embedded.open(QIODevice::ReadOnly));
        std::ofstream(layoutPath_, std::ios::binary) << embedded.readAll().toStdString();
    }

    orlo::testing::TemporaryDirectory skin_;
    std::filesystem::path layoutPath_;
};

// Only the first row reads the file. After it is removed, nineteen more rows still succeed, and
// showing twenty rows builds all their controls from the layout this list read earlier.
TEST_F(RowLayoutOnDisk, TheRowLayoutIsReadOncePerListAndReusedForEveryRow) {
    testing::ScopedSkinRoot root(QString::fromStdString(skin_.Path().string()));
    CPackageListUI list(nullptr);
    ASSERT_TRUE(list.AddPackageRow(Record(1)));

    std::filesystem::remove(layoutPath_);
    for (int id = 2; id <= 20; ++id)
        ASSERT_TRUE(list.AddPackageRow(Record(id)));
    EXPECT_EQ(list.GetCount(), 20);
    // Twenty rows in view need twenty controls, built from the layout read before.
    list.resize(600, 20 * kListRowHeight);
    list.show();
    QApplication::processEvents();
    ASSERT_NE(list.GetItemAt(19), nullptr);
    EXPECT_EQ(LabelText(list.GetItemAt(19), "ItemPackageIDLabel"), QStringLiteral("20"));

    // Another list reads for itself, and there is nothing left to read.
    CPackageListUI other(nullptr);
    // The second list has read nothing yet and finds no file, so the add fails and the list stays
    // empty.
    EXPECT_FALSE(other.AddPackageRow(Record(1)));
    EXPECT_EQ(other.GetCount(), 0);
}

// A failed read adds no row and is not remembered as a failure. Once the file is back, the next
// row reads it, leaving one row in total.
TEST_F(RowLayoutOnDisk, ALayoutThatCouldNotBeReadIsTriedAgainForTheNextRow) {
    testing::ScopedSkinRoot root(QString::fromStdString(skin_.Path().string()));
    const std::filesystem::path kept = skin_.Path() / "kept.xml";
    std::filesystem::rename(layoutPath_, kept);
    CPackageListUI list(nullptr);
    EXPECT_FALSE(list.AddPackageRow(Record(1)));
    std::filesystem::rename(kept, layoutPath_);
    EXPECT_TRUE(list.AddPackageRow(Record(2)));
    EXPECT_EQ(list.GetCount(), 1);
}

// A list of many rows on screen, ten rows high.
class RowsInView : public ::testing::Test {
protected:
    // With a thousand rows and a ten-row view, most rows never get a control unless scrolled to.
    static constexpr int kRows = 1000;
    static constexpr int kRowsInView = 10;

    // The list is sized and shown before rows are added, and events are processed so the view has
    // laid out its controls before any test looks.
    RowsInView() : list_(nullptr) {
        list_.resize(600, kRowsInView * kListRowHeight);
        list_.show();
        for (int id = 1; id <= kRows; ++id)
            EXPECT_TRUE(list_.AddPackageRow(Record(id)));
        QApplication::processEvents();
    }

    // Row controls built, in view or not.
    int RowControls() const {
        const QList<QWidget*> controls = list_.widget()->findChildren<QWidget*>();
        return static_cast<int>(std::count_if(controls.begin(), controls.end(), [](QWidget* c) {
            return dynamic_cast<CListContainerElementUI*>(c) != nullptr;
        }));
    }

    // The row control at a point of the view, if the user sees one there.
    CListContainerElementUI* RowAt(int y) const {
        QWidget* hit = list_.viewport()->childAt(list_.viewport()->width() / 2, y);
        while (hit != nullptr && dynamic_cast<CListContainerElementUI*>(hit) == nullptr)
            hit = hit->parentWidget();
        return static_cast<CListContainerElementUI*>(hit);
    }

    CPackageListUI list_;
};

// A view can cut a row at its top and bottom edge, hence kRowsInView + 1 controls at most. Row 500
// has no control, yet its user data and labels are answered from stored data. An unknown label
// name gives an empty string, and the scroll range is the full content minus one view.
TEST_F(RowsInView, OnlyRowsInViewHaveControlsAndEveryRowKeepsItsData) {
    EXPECT_LE(RowControls(), kRowsInView + 1);
    EXPECT_NE(list_.GetItemAt(0), nullptr);
    EXPECT_EQ(list_.GetItemAt(500), nullptr);
    EXPECT_EQ(list_.GetItemUserData(500), QStringLiteral("501"));
    EXPECT_EQ(list_.GetItemText(500, u"ItemPackageNameLabel"), QStringLiteral("Pixel Harbor 501"));
    EXPECT_EQ(list_.GetItemText(500, u"ItemPackageSizeLabel"), QStringLiteral("35MB"));
    EXPECT_EQ(list_.GetItemText(500, u"NoSuchLabel"), QString());
    EXPECT_EQ(list_.IndexOf(QStringLiteral("1000")), 999);
    EXPECT_EQ(list_.verticalScrollBar()->maximum(), (kRows - kRowsInView) * kListRowHeight);
}

// Indexes 500, 999 and 3 jump far apart. Each must get a control with the right id, tooltip,
// button data and tag. Afterwards the control count must not have grown past one view.
TEST_F(RowsInView, AControlScrolledIntoViewShowsItsRowWithIdsTagAndPlace) {
    for (const int index : {500, 999, 3}) {
        list_.EnsureVisible(index);
        QWidget* row = list_.GetItemAt(index);
        ASSERT_NE(row, nullptr) << index;
        const QString id = QString::number(index + 1);
        EXPECT_EQ(window::GetUserData(row), id);
        EXPECT_EQ(LabelText(row, "ItemPackageIDLabel"), id);
        EXPECT_EQ(LabelText(row, "ItemPackageNameLabel"), QStringLiteral("Pixel Harbor ") + id);
        EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("ItemPackageMD5Label"))->toolTip(),
                  QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
        auto* button = row->findChild<QAbstractButton*>(QStringLiteral("ItemPackageDeleteBtn"));
        EXPECT_EQ(window::GetUserData(button), id);
        EXPECT_EQ(window::GetTag(button), reinterpret_cast<std::uintptr_t>(row));
        // Where the user sees it, with the list four levels above its button.
        EXPECT_TRUE(row->isVisible());
        // Maps the row's vertical middle into viewport coordinates, so RowAt checks that this
        // control is the one actually drawn there.
        const int y = row->mapTo(list_.viewport(), QPoint(0, kListRowHeight / 2)).y();
        EXPECT_EQ(RowAt(y), row) << index;
        EXPECT_EQ(button->parentWidget()->parentWidget()->parentWidget()->parentWidget(), &list_);
    }
    EXPECT_LE(RowControls(), kRowsInView + 1);
}

// Steps of 7, 100, 29 and 450 pixels are tried, the last more than one view at once. Every half
// row down the viewport must show row (position + y) / kListRowHeight. For example, with a
// 30-pixel row, position 450 and y 15 expect index 15, id "16".
TEST_F(RowsInView, TheGlideHandsControlsOnWithoutLeavingAGapOrAStaleRow) {
    // Ticks as large as the fastest glide's, and more than a view at once.
    for (const int step : {7, 100, 29, 450}) {
        for (int position = 0; position <= list_.verticalScrollBar()->maximum(); position += step) {
            list_.verticalScrollBar()->setValue(position);
            for (int y = 0; y < list_.viewport()->height(); y += kListRowHeight / 2) {
                const int index = (position + y) / kListRowHeight;
                const CListContainerElementUI* row = RowAt(y);
                ASSERT_NE(row, nullptr) << "at " << position + y;
                ASSERT_EQ(window::GetUserData(row), QString::number(index + 1))
                    << "at " << position + y;
            }
        }
    }
    EXPECT_LE(RowControls(), kRowsInView + 1);
}

// SetPackageState sets the text and the kStateToneProperty of the state label. Row 700 has no
// control, so its state is stored and must appear once it is scrolled into view.
TEST_F(RowsInView, AStateChangeShowsInViewAndWhenScrolledToWithItsOwnTone) {
    const auto toneOf = [](QWidget* row) {
        return row->findChild<QLabel*>(QStringLiteral("ItemPackageStateLabel"))
            ->property(kStateToneProperty)
            .toString();
    };
    ASSERT_TRUE(list_.SetPackageState(0, QStringLiteral("构建失败1"), QStringLiteral("failure")));
    EXPECT_EQ(LabelText(list_.GetItemAt(0), "ItemPackageStateLabel"), QStringLiteral("构建失败1"));
    EXPECT_EQ(toneOf(list_.GetItemAt(0)), QStringLiteral("failure"));

    ASSERT_TRUE(list_.SetPackageState(700, QStringLiteral("同步中"), QStringLiteral("progress")));
    EXPECT_EQ(list_.GetItemText(700, u"ItemPackageStateLabel"), QStringLiteral("同步中"));
    list_.EnsureVisible(700);
    EXPECT_EQ(LabelText(list_.GetItemAt(700), "ItemPackageStateLabel"), QStringLiteral("同步中"));
    EXPECT_EQ(toneOf(list_.GetItemAt(700)), QStringLiteral("progress"));
    // The control that showed the failed row shows another row's tone, not the failure's.
    list_.EnsureVisible(0);
    list_.EnsureVisible(400);
    for (int index = 391; index < 400; ++index)
        EXPECT_EQ(toneOf(list_.GetItemAt(index)), QStringLiteral("success")) << index;

    // The version row added at index kRows is not a package row, so SetPackageState refuses it,
    // and it refuses an index past the end as well.
    service::VersionInformation version;
    version.versionId = 5;
    ASSERT_TRUE(list_.AddVersionRow(version));
    EXPECT_FALSE(list_.SetPackageState(kRows, QStringLiteral("x"), QString()));
    EXPECT_FALSE(list_.SetPackageState(kRows + 1, QStringLiteral("x"), QString()));
}

// first is the index of the top row in view. Removing first + 2 leaves the two rows above it in
// place, while each row from there down shows the id one further on (index + 2). RemoveAll returns
// the scroll to 0 and leaves no control under the top row.
TEST_F(RowsInView, RemovingARowInViewMovesTheRowsBelowUp) {
    list_.EnsureVisible(500);
    const int first = list_.verticalScrollBar()->value() / kListRowHeight;
    ASSERT_TRUE(list_.RemoveAt(first + 2));
    EXPECT_EQ(list_.GetCount(), kRows - 1);
    for (int index = first; index < first + kRowsInView; ++index) {
        const int id = index < first + 2 ? index + 1 : index + 2;
        ASSERT_NE(list_.GetItemAt(index), nullptr) << index;
        EXPECT_EQ(LabelText(list_.GetItemAt(index), "ItemPackageIDLabel"), QString::number(id));
    }
    list_.RemoveAll();
    EXPECT_EQ(list_.verticalScrollBar()->value(), 0);
    EXPECT_EQ(RowAt(kListRowHeight / 2), nullptr);
}

// A hand-built element sits at index 1 among record rows. GetItemText reads its own label, and it
// is drawn in the second row's place like any other row.
TEST_F(RowsInView, ARowAddedAsAControlScrollsWithTheOthers) {
    list_.RemoveAll();
    ASSERT_TRUE(list_.AddPackageRow(Record(1)));
    auto* own = new CListContainerElementUI;
    window::SetUserData(own, QStringLiteral("own"));
    auto* label = new QLabel(QStringLiteral("mine"), own);
    label->setObjectName(QStringLiteral("ItemPackageNameLabel"));
    ASSERT_TRUE(list_.Add(own));
    for (int id = 3; id <= 40; ++id)
        ASSERT_TRUE(list_.AddPackageRow(Record(id)));
    QApplication::processEvents();
    EXPECT_EQ(list_.IndexOf(QStringLiteral("own")), 1);
    EXPECT_EQ(list_.GetItemText(1, u"ItemPackageNameLabel"), QStringLiteral("mine"));
    EXPECT_EQ(RowAt(kListRowHeight + 1), own);

    list_.EnsureVisible(39);
    // Unlike record rows, this control stays the row's control when scrolled away; it is only
    // hidden, and it is shown again in place on scrolling back.
    EXPECT_EQ(list_.GetItemAt(1), own);  // it is the row's control, in view or not
    EXPECT_FALSE(own->isVisible());
    list_.EnsureVisible(0);
    EXPECT_EQ(RowAt(kListRowHeight + 1), own);
    EXPECT_TRUE(list_.Remove(own));
    EXPECT_EQ(list_.GetItemText(1, u"ItemPackageIDLabel"), QStringLiteral("3"));
}

// The glide's arithmetic, tick by tick.
TEST(SmoothWheelScrollTest, OneNotchFromRestGlidesAboutNineteenPixels) {
    // One notch from rest sets speed to -8 and gives 5 * floor(sqrt(8)) = 10 steps. The offsets
    // sum to -19 pixels, and a 0 offset marks the end of the glide. Up mirrors it with +8 and a
    // first offset of 6.
    SmoothWheelScroll wheel;
    wheel.Kick(SmoothWheelScroll::Direction::Down);
    EXPECT_EQ(wheel.Speed(), -8);
    EXPECT_EQ(wheel.StepsTotal(), 10u);
    EXPECT_EQ(wheel.StepsLeft(), 10u);
    std::vector<std::int32_t> offsets;
    for (;;) {
        const std::int32_t offset = wheel.NextOffset();
        if (offset == 0)
            break;
        offsets.push_back(offset);
    }
    EXPECT_EQ(offsets, (std::vector<std::int32_t>{-6, -5, -3, -2, -2, -1}));

    SmoothWheelScroll up;
    up.Kick(SmoothWheelScroll::Direction::Up);
    EXPECT_EQ(up.Speed(), 8);
    EXPECT_EQ(up.NextOffset(), 6);
}

// After two ticks the speed carries -5. Another notch down adds -8 to reach -13, giving 5 *
// floor(sqrt(13)) = 15 steps. A reversal adds +12 instead, reaching 7 with 5 * floor(sqrt(7)) = 10
// steps.
TEST(SmoothWheelScrollTest, ANotchAddsToWhatIsLeftAndAReversalKicksHarder) {
    const struct {
        const char* name;
        SmoothWheelScroll::Direction second;
        std::int32_t expectedSpeed;  // carry after two ticks of -8 is trunc(-8 * 0.64) = -5
    } cases[] = {
        {"same direction", SmoothWheelScroll::Direction::Down, -5 - 8},
        {"reversal", SmoothWheelScroll::Direction::Up, -5 + 12},
    };
    for (const auto& c : cases) {
        SmoothWheelScroll wheel;
        wheel.Kick(SmoothWheelScroll::Direction::Down);
        wheel.NextOffset();
        wheel.NextOffset();
        wheel.Kick(c.second);
        EXPECT_EQ(wheel.Speed(), c.expectedSpeed) << c.name;
        const auto steps = 5u * static_cast<unsigned>(std::sqrt(std::abs(c.expectedSpeed)));
        EXPECT_EQ(wheel.StepsTotal(), steps) << c.name;
        EXPECT_EQ(wheel.StepsLeft(), steps) << c.name;
    }
    // Reversing from a glide upward.
    SmoothWheelScroll wheel;
    // With no tick in between, reversing from +8 gives 8 - 12 = -4.
    wheel.Kick(SmoothWheelScroll::Direction::Up);
    wheel.Kick(SmoothWheelScroll::Direction::Down);
    EXPECT_EQ(wheel.Speed(), 8 - 12);
}

// Forty notches in either direction stop at a speed magnitude of 100, giving 5 * 10 = 50 steps,
// and exactly 50 ticks bring StepsLeft to zero.
TEST(SmoothWheelScrollTest, FastWheelingIsClampedAtOneHundredAndFiftySteps) {
    for (const auto direction :
         {SmoothWheelScroll::Direction::Up, SmoothWheelScroll::Direction::Down}) {
        SmoothWheelScroll wheel;
        for (int notch = 0; notch < 40; ++notch)
            wheel.Kick(direction);
        EXPECT_EQ(std::abs(wheel.Speed()), 100);
        EXPECT_EQ(wheel.StepsTotal(), 50u);
        int ticks = 0;
        while (wheel.StepsLeft() > 0) {
            wheel.NextOffset();
            ++ticks;
        }
        EXPECT_EQ(ticks, 50);
    }
}

// The glide on a real list.
class WheelOnList : public ::testing::Test {
protected:
    // One hundred rows in a 300-pixel view leave room to scroll, which the first wheel test
    // asserts before it relies on it.
    WheelOnList() : list_(nullptr) {
        list_.resize(600, 300);
        for (int id = 1; id <= 100; ++id)
            EXPECT_TRUE(list_.AddPackageRow(Record(id)));
        list_.show();
        QApplication::processEvents();
    }

    // Sends a wheel event directly to the viewport's centre. A delta of 120 is one notch, and
    // negative values scroll down.
    void Notch(int angleDelta) {
        QWidget* viewport = list_.viewport();
        const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
        QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, angleDelta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    }

    // StepsTotal returns to 0 once the glide is over, so the wait ends at rest rather than after a
    // fixed time.
    bool GlideEnded() {
        return WaitUntil([&] { return list_.Wheel().StepsTotal() == 0; });
    }

    CPackageListUI list_;
};

// The scroll bar ends at 19, the sum of the offsets traced for one notch, and the speed and steps
// are back to zero.
TEST_F(WheelOnList, OneNotchDownGlidesNineteenPixelsAndComesToRest) {
    QScrollBar* bar = list_.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 100);
    ASSERT_EQ(bar->value(), 0);
    Notch(-120);
    EXPECT_EQ(list_.Wheel().Speed(), -8);
    ASSERT_TRUE(GlideEnded());
    EXPECT_EQ(bar->value(), 19);
    EXPECT_EQ(list_.Wheel().Speed(), 0);
    EXPECT_EQ(list_.Wheel().StepsLeft(), 0u);
}

// Wheeling up at the top still kicks speed to 8, but the glide ends with the bar left at 0.
TEST_F(WheelOnList, WheelUpAtTheTopEndsTheGlideAtOnce) {
    Notch(120);
    EXPECT_EQ(list_.Wheel().Speed(), 8);
    ASSERT_TRUE(GlideEnded());
    EXPECT_EQ(list_.verticalScrollBar()->value(), 0);
}

// A -60 delta alone is below a notch and leaves the speed at 0. The second -60 completes 120 and
// gives exactly one notch's kick and its 19-pixel glide.
TEST_F(WheelOnList, HalfNotchesOfAFineWheelAddUpToOneNotch) {
    Notch(-60);
    EXPECT_EQ(list_.Wheel().Speed(), 0);
    Notch(-60);
    EXPECT_EQ(list_.Wheel().Speed(), -8);
    ASSERT_TRUE(GlideEnded());
    EXPECT_EQ(list_.verticalScrollBar()->value(), 19);
}

}  // namespace
}  // namespace orlo::ui
