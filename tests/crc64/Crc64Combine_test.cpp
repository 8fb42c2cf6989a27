/*
 * Checks Crc64Combine, which takes the CRC of a first piece, the CRC of a second piece and the
 * second piece's length, and returns the CRC of the two joined. The result is compared with the
 * CRC computed over the joined bytes in one pass.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "RandomBytes.h"
#include "crc64/Crc64.h"

namespace orlo::crc64 {
namespace {

using test::RandomBytes;

// CRC of the bytes [begin, end), started from zero.
std::uint64_t CrcOf(const std::vector<unsigned char>& data, std::size_t begin, std::size_t end) {
    return Crc64Update(0, data.data() + begin, end - begin);
}

TEST(Crc64Combine, TwoPiecesGiveTheWhole) {
    const std::vector<unsigned char> data = RandomBytes(50'000, 11);
    const std::uint64_t whole = CrcOf(data, 0, data.size());
    std::mt19937_64 generator(12);
    // The fixed cuts include both ends, the first byte and the bytes around 8; the random cuts are
    // drawn from 0 to the size, inclusive.
    std::vector<std::size_t> cuts = {0, 1, 7, 8, 9, data.size() - 1, data.size()};
    for (int i = 0; i < 40; ++i) {
        cuts.push_back(generator() % (data.size() + 1));
    }
    for (std::size_t cut : cuts) {
        const std::uint64_t combined =
            Crc64Combine(CrcOf(data, 0, cut), CrcOf(data, cut, data.size()), data.size() - cut);
        EXPECT_EQ(combined, whole) << "cut at " << cut;
    }
}

TEST(Crc64Combine, EmptySecondPieceReturnsTheFirstCrc) {
    const std::vector<unsigned char> data = RandomBytes(1000, 13);
    const std::uint64_t crc = CrcOf(data, 0, data.size());
    EXPECT_EQ(Crc64Combine(crc, 0, 0), crc);
    EXPECT_EQ(Crc64Combine(0, 0, 0), 0U);
}

// The upload engine's use: parts combined one after another in ascending order.
TEST(Crc64Combine, ChainOfRandomPartsIncludingEmptyOnes) {
    const std::vector<unsigned char> data = RandomBytes(300'000, 14);
    const std::uint64_t whole = CrcOf(data, 0, data.size());
    std::mt19937_64 generator(15);
    for (int round = 0; round < 10; ++round) {
        // Starting from 0 works because 0 is the CRC of no bytes, so the first combine returns the
        // first part's CRC. A drawn size of 0 adds an empty part.
        std::uint64_t combined = 0;
        std::size_t position = 0;
        while (position < data.size()) {
            const std::size_t size =
                std::min<std::size_t>(generator() % 70'000, data.size() - position);
            combined = Crc64Combine(combined, CrcOf(data, position, position + size), size);
            position += size;
        }
        ASSERT_EQ(combined, whole) << "round " << round;
    }
}

// Lengths far beyond any buffer exercise every bit of length2: combining a run of zero
// bytes must equal combining it in two halves.
TEST(Crc64Combine, LargeLengthsAreAssociative) {
    const std::uint64_t crcA = Crc64Update(0, "abc", 3);
    const std::vector<unsigned char> zeros(4096, 0);
    const std::uint64_t zeroBlock = Crc64Update(0, zeros.data(), zeros.size());
    // direct extends the CRC of abc with 5 * 4096 = 20480 zero bytes by plain updates.
    std::uint64_t direct = crcA;
    std::uint64_t length = 0;
    for (int i = 0; i < 5; ++i) {
        direct = Crc64Update(direct, zeros.data(), zeros.size());
        length += zeros.size();
    }
    // Five zero blocks: the CRC of the run, built by combining, then attached in one step.
    std::uint64_t run = zeroBlock;
    for (int i = 1; i < 5; ++i) {
        run = Crc64Combine(run, zeroBlock, zeros.size());
    }
    EXPECT_EQ(Crc64Combine(crcA, run, length), direct);

    // At 2^40 + 12345 no buffer is hashed. The CRC values are arbitrary, since combining needs
    // only the two CRCs and the length.
    const std::uint64_t huge = (std::uint64_t{1} << 40) + 12345;
    const std::uint64_t half = huge / 2;
    const std::uint64_t crcB = 0x0123456789ABCDEFULL;
    const std::uint64_t crcC = 0xFEDCBA9876543210ULL;
    EXPECT_EQ(Crc64Combine(Crc64Combine(crcA, crcB, half), crcC, huge - half),
              Crc64Combine(crcA, Crc64Combine(crcB, crcC, huge - half), huge));
}

}  // namespace
}  // namespace orlo::crc64
