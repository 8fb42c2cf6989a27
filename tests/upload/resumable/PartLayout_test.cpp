/*
 * Checks how a file is split into numbered parts for a multipart upload. ChoosePartSize doubles
 * the requested part size until the object fits in at most 10000 parts. PartsToUpload lists the
 * parts from 1 upward with the remainder in the last one, skipping numbers already stored.
 * CombinedCrc64 merges per-part CRC-64 values, in order and with their sizes, into the CRC of the
 * whole object.
 */
#include "upload/resumable/PartLayout.h"

#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include "crc64/Crc64.h"

namespace CloudStorage::OSS {
namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;

TEST(PartLayoutTest, PartSizeDoublesUntilTenThousandPartsSuffice) {
    struct Case {
        std::uint64_t objectSize;
        std::uint64_t partSize;
        std::uint64_t expected;
    };
    // Each doubling happens only when 10000 parts no longer suffice. 10000 MiB fits exactly in 1
    // MiB parts, but one more byte needs 2 MiB. 40000 MiB plus one byte passes 2 MiB and 4 MiB (4
    // MiB covers exactly 40000 MiB) and ends at 8 MiB.
    const Case cases[] = {
        {1, kMiB, kMiB},
        {10000 * kMiB, kMiB, kMiB},
        {10000 * kMiB + 1, kMiB, 2 * kMiB},
        {10001 * kMiB, kMiB, 2 * kMiB},
        {40000 * kMiB + 1, kMiB, 8 * kMiB},
        {10000 * 102400ULL + 1, 102400, 204800},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChoosePartSize(c.objectSize, c.partSize), c.expected) << c.objectSize;
}

TEST(PartLayoutTest, LastPartHoldsTheRemainder) {
    // 1 MiB plus one byte gives a full first part and a one-byte second part. An exact multiple
    // adds no empty trailing part, and size 0 gives no parts.
    const std::vector<PartRecord> parts = PartsToUpload(kMiB + 1, kMiB, {});
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].partNumber, 1);
    EXPECT_EQ(parts[0].size, static_cast<std::int64_t>(kMiB));
    EXPECT_EQ(parts[1].partNumber, 2);
    EXPECT_EQ(parts[1].size, 1);

    EXPECT_EQ(PartsToUpload(kMiB, kMiB, {}).size(), 1u);
    EXPECT_TRUE(PartsToUpload(0, kMiB, {}).empty());
}

TEST(PartLayoutTest, StoredPartsAreLeftOut) {
    // 5 MiB plus 7 bytes makes six parts. Stored numbers 1, 3 and 6 are left out, the short last
    // part included.
    const std::vector<PartRecord> parts = PartsToUpload(5 * kMiB + 7, kMiB, {1, 3, 6});
    std::vector<std::int32_t> numbers;
    for (const PartRecord& part : parts)
        numbers.push_back(part.partNumber);
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{2, 4, 5}));
}

TEST(PartLayoutTest, CombinedCrcEqualsTheCrcOfTheWholeObject) {
    std::vector<unsigned char> data(10000);
    // iota over unsigned char wraps at 256, so the data repeats a byte pattern. The three part
    // sizes add up to the 10000 bytes.
    std::iota(data.begin(), data.end(), 0);
    const std::size_t sizes[] = {4096, 4096, 1808};
    std::vector<PartRecord> parts;
    std::size_t offset = 0;
    for (std::size_t index = 0; index < 3; ++index) {
        PartRecord part;
        part.partNumber = static_cast<std::int32_t>(index + 1);
        part.size = static_cast<std::int64_t>(sizes[index]);
        part.crc64 = orlo::crc64::Crc64Update(0, data.data() + offset, sizes[index]);
        parts.push_back(part);
        offset += sizes[index];
    }
    EXPECT_EQ(CombinedCrc64(parts), orlo::crc64::Crc64Update(0, data.data(), data.size()));
    // No parts combine to 0, the CRC of no data.
    EXPECT_EQ(CombinedCrc64({}), 0u);
}

}  // namespace
}  // namespace CloudStorage::OSS
