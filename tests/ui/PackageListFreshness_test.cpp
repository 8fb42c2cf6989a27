#include "ui/PackageListFreshness.h"

#include <gtest/gtest.h>

namespace orlo::ui {
namespace {

service::PackageList Packages(std::initializer_list<std::int32_t> ids) {
    service::PackageList packages;
    for (const std::int32_t id : ids) {
        auto package = std::make_shared<service::PackageInformation>();
        package->packageId = id;
        packages.push_back(package);
    }
    return packages;
}

std::vector<std::int32_t> Ids(const service::PackageList& packages) {
    std::vector<std::int32_t> ids;
    for (const auto& package : packages)
        ids.push_back(package->packageId);
    return ids;
}

TEST(PackageListFreshnessTest, AListFetchedBeforeTheOneShownIsDropped) {
    PackageListFreshness freshness;
    const auto older = freshness.BeginFetch();
    const auto newer = freshness.BeginFetch();
    auto newerList = Packages({1, 2, 3});
    ASSERT_TRUE(freshness.Accept(newer, newerList));
    auto olderList = Packages({1, 2});
    EXPECT_FALSE(freshness.Accept(older, olderList));
    // After a reset (the game is shown anew) numbering goes on, and any later fetch is taken.
    freshness.Reset();
    auto again = Packages({7});
    EXPECT_TRUE(freshness.Accept(freshness.BeginFetch(), again));
}

// A list never brings back a package whose deletion is under way or was confirmed after the
// list was fetched; a refused deletion lets it show again.
TEST(PackageListFreshnessTest, DeletedPackagesDoNotComeBack) {
    const struct {
        const char* story;
        bool fetchFirst;  // the fetch began before the deletion was asked for
        int answered;     // 0 not yet, 1 deleted, 2 refused
        std::vector<std::int32_t> shown;
    } cases[] = {
        {"deletion under way, fetched before it", true, 0, {1, 3}},
        {"deletion under way, fetched after it", false, 0, {1, 3}},
        {"deleted after the fetch began", true, 1, {1, 3}},
        {"refused", true, 2, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        PackageListFreshness freshness;
        PackageListFreshness::Serial fetch = 0;
        if (c.fetchFirst)
            fetch = freshness.BeginFetch();
        freshness.DeletionRequested(2);
        if (!c.fetchFirst)
            fetch = freshness.BeginFetch();
        if (c.answered != 0)
            freshness.DeletionAnswered(2, c.answered == 1);
        auto list = Packages({1, 2, 3});
        ASSERT_TRUE(freshness.Accept(fetch, list)) << c.story;
        EXPECT_EQ(Ids(list), c.shown) << c.story;
    }
}

TEST(PackageListFreshnessTest, AListFetchedAfterAConfirmedDeletionIsTakenAsItIs) {
    PackageListFreshness freshness;
    freshness.DeletionRequested(2);
    freshness.DeletionAnswered(2, true);
    // Should the service list it again (registered anew), it shows.
    auto list = Packages({1, 2});
    ASSERT_TRUE(freshness.Accept(freshness.BeginFetch(), list));
    EXPECT_EQ(Ids(list), (std::vector<std::int32_t>{1, 2}));
}

}  // namespace
}  // namespace orlo::ui
