/*
 * Tests the digest cache's text format and its use. An entry round-trips through FormatDigestCache
 * and ParseDigestCache even with awkward paths and extreme identities. Lookup hits only on the
 * same path with every identity field equal. Record refuses a file that changed within kSettleTime
 * of its reading. At capacity the cache keeps the most recently used paths. A damaged, foreign or
 * unwritable cache file serves nothing. Entries are built by Entry() with one fixed identity that
 * varies only by fileId, and are recorded at kLongAfter so the settle rule never blocks them.
 */
#include "upload/job/DigestCache.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include <gtest/gtest.h>

#include "DevServerProcess.h"

namespace orlo::upload {
namespace {

using orlo::testing::TemporaryDirectory;

// Times in the identity are nanoseconds, so one second is 10^9.
constexpr std::int64_t kSecond = 1'000'000'000;
// A reading that began long after every change the entries below record.
constexpr std::int64_t kLongAfter = 2'000'000'000 * kSecond;

// The size of five billion is beyond 32 bits, and the CRC is offset by fileId so that each entry
// differs from the others.
DigestCacheEntry Entry(const std::string& path, std::uint64_t fileId) {
    return {.path = path,
            .identity = {.device = 2049,
                         .fileId = fileId,
                         .size = 5'000'000'000,
                         .modifiedNs = 1'700'000'000 * kSecond + 123,
                         .changedNs = 1'700'000'000 * kSecond + 456},
            .md5 = "0123456789ABCDEF0123456789ABCDEF",
            .crc64 = 0xFEDCBA9876543210u + fileId};
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Truncates, so the file holds exactly the given text.
void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

TEST(DigestCacheFileTest, EveryPathAndIdentityReadsBackAsWritten) {
    // A non-ASCII path with a space, the largest device number, a zero file id, a modification
    // time before the epoch and a zero CRC must all survive formatting.
    DigestCacheEntry extremes = Entry("/games/最终版 build.zip", 1);
    extremes.identity = {.device = std::numeric_limits<std::uint64_t>::max(),
                         .fileId = 0,
                         .size = 1,
                         .modifiedNs = -kSecond,
                         .changedNs = 0};
    extremes.crc64 = 0;
    // Paths with a real newline and carriage return next to a literal backslash-n, and with
    // leading or trailing spaces, must come back byte for byte.
    const std::vector<DigestCacheEntry> entries = {
        extremes,
        Entry("C:\\out\\game.zip", 2),
        Entry("/tmp/line\nbreak\rand \\n literally .zip ", 3),
        Entry(" leading space.zip", 4),
    };
    EXPECT_EQ(ParseDigestCache(FormatDigestCache(entries)), entries);
    EXPECT_EQ(ParseDigestCache(FormatDigestCache({})), std::vector<DigestCacheEntry>{});
}

TEST(DigestCacheTest, AnEntryServesOnlyTheIdentityItWasRecordedWith) {
    TemporaryDirectory directory;
    // The folder is made when the first entry is kept.
    const DigestCache cache((directory.Path() / "cache" / "digests.txt").string());
    const DigestCacheEntry entry = Entry("/games/build.zip", 7);
    ASSERT_TRUE(cache.Record(entry, kLongAfter));
    EXPECT_EQ(cache.Lookup(entry.path, entry.identity), entry);

    const struct {
        const char* change;
        void (*apply)(platform::FileIdentity&);
    } changes[] = {
        {"device", [](platform::FileIdentity& id) { ++id.device; }},
        {"file id (replaced by rename)", [](platform::FileIdentity& id) { ++id.fileId; }},
        {"size", [](platform::FileIdentity& id) { --id.size; }},
        {"modification time (touch)", [](platform::FileIdentity& id) { ++id.modifiedNs; }},
        {"change time (written, time set back)",
         [](platform::FileIdentity& id) { ++id.changedNs; }},
    };
    // Each case alters a single identity field by one, and any such change must turn the lookup
    // into a miss.
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        platform::FileIdentity other = entry.identity;
        c.apply(other);
        EXPECT_FALSE(cache.Lookup(entry.path, other));
    }
    // Same identity under another path also misses: entries are keyed by path as well.
    EXPECT_FALSE(cache.Lookup("/games/other.zip", entry.identity));
    EXPECT_EQ(cache.Lookup(entry.path, entry.identity), entry) << "a miss removes nothing";
}

// A write in the same tick of the file system's clock as the last change would not show in the
// identity, so a file that had just changed when its reading began is not kept.
TEST(DigestCacheTest, AFileThatChangedJustBeforeItsReadingIsNotKept) {
    TemporaryDirectory directory;
    const DigestCache cache((directory.Path() / "digests.txt").string());
    DigestCacheEntry entry = Entry("/games/build.zip", 7);
    ASSERT_TRUE(cache.Record(entry, kLongAfter));

    entry.md5 = "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF";
    // The new version changed one second later and was read only 50 ms after that change, which is
    // inside the settle time, so Record refuses it.
    entry.identity.changedNs += kSecond;
    const std::int64_t justAfter = entry.identity.changedNs + kSecond / 20;
    EXPECT_FALSE(cache.Record(entry, justAfter));
    EXPECT_TRUE(cache.Entries().empty()) << "the older version's entry is dropped as well";

    // One nanosecond past change time plus kSettleTime is the earliest reading the cache accepts.
    const std::int64_t settled =
        entry.identity.changedNs + std::chrono::nanoseconds(DigestCache::kSettleTime).count() + 1;
    EXPECT_TRUE(cache.Record(entry, settled));
    EXPECT_EQ(cache.Lookup(entry.path, entry.identity), entry);
}

TEST(DigestCacheTest, KeepsTheMostRecentlyUsedFilesUpToItsCapacity) {
    TemporaryDirectory directory;
    // Capacity 3.
    const DigestCache cache((directory.Path() / "digests.txt").string(), 3);
    for (std::uint64_t id = 1; id <= 3; ++id)
        ASSERT_TRUE(cache.Record(Entry("/g/" + std::to_string(id) + ".zip", id), kLongAfter));
    // After recording 1, 2 and 3 the order, newest first, is 3, 2, 1. This lookup makes it 1, 3,
    // 2. Recording 3 again gives 3, 1, 2. Adding 4 gives 4, 3, 1, 2, which is cut to three, so 2
    // is dropped.
    ASSERT_TRUE(cache.Lookup("/g/1.zip", Entry("/g/1.zip", 1).identity));
    // Recording a file again replaces its entry instead of adding one.
    ASSERT_TRUE(cache.Record(Entry("/g/3.zip", 3), kLongAfter));
    ASSERT_TRUE(cache.Record(Entry("/g/4.zip", 4), kLongAfter));

    std::vector<std::string> paths;
    for (const DigestCacheEntry& entry : cache.Entries())
        paths.push_back(entry.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"/g/4.zip", "/g/3.zip", "/g/1.zip"}));
}

// A damaged cache must never hand out a digest: a wrong one would name and register the
// package wrongly. It is read as empty, and the next record replaces it.
TEST(DigestCacheTest, ADamagedOrForeignFileIsIgnoredAndReplaced) {
    TemporaryDirectory directory;
    const auto file = directory.Path() / "digests.txt";
    const DigestCache cache(file.string());
    const DigestCacheEntry entry = Entry("/games/build.zip", 7);
    ASSERT_TRUE(cache.Record(entry, kLongAfter));
    const std::string good = ReadText(file);
    std::string digitChanged = good;
    // Alters one character inside the first "0123" run. The file must catch a single changed
    // character, not just a broken structure.
    digitChanged[digitChanged.find("0123") + 1] = '7';
    std::string lineChanged = good;
    // Replaces "build" in the path with "other", a change of the same length.
    lineChanged.replace(lineChanged.find("build.zip"), 5, "other");

    const struct {
        const char* damage;
        std::string text;
    } cases[] = {
        {"cut short", good.substr(0, good.size() - 10)},
        {"cut at a line's end", good.substr(0, good.find('\n', good.find('\n') + 1) + 1)},
        {"an MD5 digit changed", digitChanged},
        {"a path changed", lineChanged},
        {"empty", ""},
        {"not ours", "{\"md5\": \"0123456789ABCDEF0123456789ABCDEF\"}\n"},
        {"a later format", "orlo-devtool digest cache 2\n" + good.substr(good.find('\n') + 1)},
        {"binary garbage", std::string("\0\xff\n\x01", 4)},
    };
    // For each kind of damage, lookup misses and Entries is empty. A fresh Record then writes a
    // good file again, which the next case damages in turn.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        WriteText(file, c.text);
        EXPECT_FALSE(cache.Lookup(entry.path, entry.identity));
        EXPECT_TRUE(cache.Entries().empty());
        ASSERT_TRUE(cache.Record(entry, kLongAfter));
        EXPECT_EQ(cache.Lookup(entry.path, entry.identity), entry);
    }
    // Replaced whole through a file of its own beside it, which never stays behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

// One path lies beneath a regular file and the other is the directory itself, so neither can be
// written as the cache file.
TEST(DigestCacheTest, ACacheThatCannotBeWrittenKeepsNothingAndServesNothing) {
    TemporaryDirectory directory;
    const auto blocker = directory.Path() / "a-file";
    WriteText(blocker, "x");
    for (const auto& path : {blocker / "digests.txt", directory.Path()}) {
        SCOPED_TRACE(path.string());
        const DigestCache cache(path.string());
        const DigestCacheEntry entry = Entry("/games/build.zip", 7);
        EXPECT_FALSE(cache.Record(entry, kLongAfter));
        EXPECT_FALSE(cache.Lookup(entry.path, entry.identity));
        // Forget on such a cache is called only to show that it returns without harm.
        cache.Forget(entry.path);
    }
    // The blocking file must not be overwritten or removed by any of the calls.
    EXPECT_EQ(ReadText(blocker), "x");
}

}  // namespace
}  // namespace orlo::upload
