/*
 * Checks the storage code's CombineCrc64, which joins the CRC-64 of two byte strings given the
 * second string's length. It is compared with liblzma's CRC of the concatenation, and checked for
 * associativity with lengths too large to hash.
 */
#include "storage/Crc64Combine.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include <lzma.h>

namespace orlo::devserver {
namespace {

std::uint64_t Crc64Of(const std::string& bytes) {
    return lzma_crc64(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), 0);
}

std::string RandomBytes(std::size_t length, std::mt19937& generator) {
    std::string bytes(length, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator());
    return bytes;
}

TEST(Crc64CombineTest, MatchesTheCrcOfTheJoinedBytes) {
    // One generator feeds every pair, so each pair gets fresh bytes and each run draws the same
    // bytes.
    std::mt19937 generator(64);
    const std::pair<std::size_t, std::size_t> lengths[] = {
        {0, 0}, {0, 9}, {9, 0}, {1, 1}, {7, 8}, {8, 7}, {1000, 1}, {3, 65536}, {1 << 20, 12345},
    };
    for (const auto& [lengthA, lengthB] : lengths) {
        SCOPED_TRACE(std::to_string(lengthA) + " + " + std::to_string(lengthB));
        const std::string a = RandomBytes(lengthA, generator);
        const std::string b = RandomBytes(lengthB, generator);
        EXPECT_EQ(CombineCrc64(Crc64Of(a), Crc64Of(b), b.size()), Crc64Of(a + b));
    }
}

TEST(Crc64CombineTest, IsAssociativeForLengthsTooLargeToHash) {
    // (A B) C and A (B C) agree however long B and C are: this covers the high length bits.
    const std::uint64_t a = 0x0123456789ABCDEFULL;
    const std::uint64_t b = 0xFEDCBA9876543210ULL;
    const std::uint64_t c = 0x5A5A5A5A00000001ULL;
    // The largest pair sums to (2^62 - 1) + (2^61 - 1), which is still below 2^64, so lengthB +
    // lengthC does not wrap.
    const std::uint64_t lengths[][2] = {
        {1ULL << 40, 3}, {(1ULL << 62) + 5, 1ULL << 33}, {~0ULL >> 2, ~0ULL >> 3}};
    for (const auto& [lengthB, lengthC] : lengths) {
        EXPECT_EQ(CombineCrc64(CombineCrc64(a, b, lengthB), c, lengthC),
                  CombineCrc64(a, CombineCrc64(b, c, lengthC), lengthB + lengthC));
    }
}

}  // namespace
}  // namespace orlo::devserver
