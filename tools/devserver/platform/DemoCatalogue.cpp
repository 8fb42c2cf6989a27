/*
 * Fills an empty catalogue with two accounts, their games, ten packages and three versions. Ids
 * are reserved before any package is added, so the packages come out numbered 5001 to 5010 in
 * array order, and the version calls at the end depend on that. Packages that have a state are
 * backdated by their age in days; the one without a state runs a live build.
 */
#include "platform/DemoCatalogue.h"

#include <cctype>
#include <chrono>

namespace orlo::devserver {
namespace {

constexpr std::int64_t kDay = 24 * 3600;

// Random hex from RandomHex, turned to uppercase; it serves as a package's MD5.
std::string UpperHex(std::size_t bytes) {
    std::string text = RandomHex(bytes);
    for (auto& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

struct SeedPackage {
    std::int32_t gameId;
    const char* name;
    std::int32_t sizeMiB;
    std::int64_t daysAgo;
    std::optional<std::int32_t> state;  // none: a live build started at seeding
};

}  // namespace

void SeedDemoCatalogue(Catalogue& catalogue) {
    const std::int64_t demo =
        catalogue.AddAccount("demo", "demo1234", "Orlo Demo Studio", "", 10000001);
    const std::int64_t other =
        catalogue.AddAccount("other", "other1234", "Another Studio", "", 10000002);
    catalogue.AddGame(1001, demo, "星海远征");
    catalogue.AddGame(1002, demo, "Pixel Harbor");
    catalogue.AddGame(1003, demo, "Lantern Tales");
    catalogue.AddGame(1004, demo, "Quiet Meadow");
    catalogue.AddGame(2001, other, "Borrowed Light");
    // Must come before the first AddPackage, because the package numbers in the table and in the
    // AddVersion calls assume it.
    catalogue.ReserveIds(5000, 800);

    const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    const SeedPackage packages[] = {
        {1001, "星海远征 1.0 正式包", 512, 30, 100},          // 5001, released
        {1001, "starsea-1.1-beta", 530, 12, 100},             // 5002, developer version
        {1001, "starsea-1.2-rc", 541, 3, 7},                  // 5003
        {1001, "starsea-1.2-sync-retry", 541, 2, 101},        // 5004
        {1001, "starsea-1.3-nightly", 550, 0, std::nullopt},  // 5005, builds live
        {1002, "harbor-0.9", 128, 20, 100},                   // 5006, QA version
        {1002, "harbor-0.9.1", 131, 6, 102},                  // 5007
        {1002, "harbor-1.0-pre", 140, 1, 4},                  // 5008
        {1003, "lantern-0.1", 64, 0, 0},                      // 5009
        {2001, "borrowed-1.0", 256, 9, 100},                  // 5010
    };
    for (const auto& seed : packages) {
        // The braces follow NewPackage's member order, and awaitsFileCheck stays false, so no seed
        // waits for a file check. The time test asks whether the optional is set, not what it
        // holds: 5009 (state 0) still gets now minus 0 days, and only 5005 passes 0 for "now".
        // Thirty days ago is now minus 2,592,000 seconds.
        catalogue.AddPackage({seed.gameId, seed.name, UpperHex(16), seed.sizeMiB, "", seed.state,
                              BuildOutcome::Success},
                             seed.state ? now - seed.daysAgo * kDay : 0);
    }
    // Each version uses a package seeded with state 100, and each takes a different branch.
    catalogue.AddVersion(1001, 5001, 0, "首个正式版本");
    catalogue.AddVersion(1001, 5002, 1, "Beta for the developer branch");
    catalogue.AddVersion(1002, 5006, 2, "QA round 1");
}

}  // namespace orlo::devserver
