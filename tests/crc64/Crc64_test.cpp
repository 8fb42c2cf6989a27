/*
 * Runs one parameterised suite over every CRC-64 update function and checks each against liblzma's
 * lzma_crc64 and isa-l's crc64_ecma_refl. The functions are the dispatched entry point, the table
 * and Clmul versions, and, where folding is compiled in, the ClmulSse and ClmulAvx512 kernels.
 * Each function takes a previous CRC, a pointer and a length, and continuing from a previous
 * result must equal one pass over the joined bytes. Kernels the CPU cannot run are skipped in
 * SetUp rather than called.
 */
#include "crc64/Crc64.h"

#include <gtest/gtest.h>
#include <isa-l/crc64.h>
#include <lzma.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "RandomBytes.h"
#include "crc64/CpuFeatures.h"
#include "crc64/Crc64Clmul.h"

namespace orlo::crc64 {
namespace {

using test::RandomBytes;
using UpdateFunction = std::uint64_t (*)(std::uint64_t, const void*, std::size_t);

struct Implementation {
    const char* name;
    UpdateFunction update;
    bool available;
};

// The first three entries always run; the kernel entries are marked available from the detected
// CPU features.
std::vector<Implementation> Implementations() {
    std::vector<Implementation> implementations = {
        {"Dispatched", Crc64Update, true},
        {"Table", Crc64UpdateTable, true},
        {"Clmul", Crc64UpdateClmul, true},
    };
#if ORLO_CRC64_HAS_FOLDING
    const detail::CpuFeatures& features = detail::DetectedCpuFeatures();
    implementations.push_back(
        {"ClmulSse", detail::Crc64UpdateClmulSse, features.carrylessMultiply});
    implementations.push_back(
        {"ClmulAvx512", detail::Crc64UpdateClmulAvx512, features.wideCarrylessMultiply});
#endif
    return implementations;
}

std::uint64_t Reference(const unsigned char* data, std::size_t length) {
    return lzma_crc64(data, length, 0);
}

class Crc64Test : public ::testing::TestWithParam<Implementation> {
protected:
    void SetUp() override {
        if (!GetParam().available) {
            GTEST_SKIP() << GetParam().name << " needs CPU features this machine lacks";
        }
    }

    std::uint64_t Update(std::uint64_t crc, const void* data, std::size_t length) const {
        return GetParam().update(crc, data, length);
    }
};

TEST_P(Crc64Test, KnownValues) {
    struct Case {
        std::string_view text;
        std::uint64_t crc;
    };
    const Case cases[] = {
        {"", 0},
        {"abc", 0x2CD8094A1A277627ULL},
        {"123456789", 0x995DC9BBDF1939FAULL},  // the catalogued check value
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Update(0, c.text.data(), c.text.size()), c.crc) << c.text;
    }
}

// "abc" gives the same value at every alignment and in every split into three updates.
TEST_P(Crc64Test, AbcAtEveryAlignmentAndSplit) {
    // The buffer is 16-byte aligned, so offsets 0 to 15 put abc at every position within an
    // aligned block. Copies left from earlier offsets lie outside the three bytes that are read.
    alignas(16) char buffer[32] = {};
    for (std::size_t offset = 0; offset < 16; ++offset) {
        std::memcpy(buffer + offset, "abc", 3);
        const char* abc = buffer + offset;
        // first and second split abc into three pieces with 0 <= first <= second <= 3. That gives
        // ten splits per offset, some of them with empty pieces.
        for (std::size_t first = 0; first <= 3; ++first) {
            for (std::size_t second = first; second <= 3; ++second) {
                std::uint64_t crc = Update(0, abc, first);
                crc = Update(crc, abc + first, second - first);
                crc = Update(crc, abc + second, 3 - second);
                EXPECT_EQ(crc, 0x2CD8094A1A277627ULL)
                    << "offset " << offset << " split " << first << "/" << second;
            }
        }
    }
}

// Every length through several lanes and blocks, so each tail and fold-down path runs.
TEST_P(Crc64Test, MatchesLiblzmaForEveryLengthUpToSeveralKiB) {
    const std::vector<unsigned char> data = RandomBytes(5000, 1);
    for (std::size_t length = 0; length <= data.size(); ++length) {
        ASSERT_EQ(Update(0, data.data(), length), Reference(data.data(), length))
            << "length " << length;
    }
}

TEST_P(Crc64Test, MatchesLiblzmaOnMebibytes) {
    for (std::size_t length : {std::size_t{1} << 20, (std::size_t{3} << 20) + 77}) {
        // Seeding with the length gives each size its own bytes.
        const std::vector<unsigned char> data = RandomBytes(length, length);
        EXPECT_EQ(Update(0, data.data(), data.size()), Reference(data.data(), data.size()))
            << "length " << length;
    }
}

TEST_P(Crc64Test, MatchesLiblzmaAtEveryAlignment) {
    const std::vector<unsigned char> data = RandomBytes(70'000, 2);
    for (std::size_t offset = 0; offset < 16; ++offset) {
        // The largest offset plus length, 15 + 65537 = 65552, stays inside the 70000 bytes.
        for (std::size_t length : {1, 7, 15, 127, 128, 255, 256, 300, 1023, 4096, 65'537}) {
            const unsigned char* start = data.data() + offset;
            EXPECT_EQ(Update(0, start, length), Reference(start, length))
                << "offset " << offset << " length " << length;
        }
    }
}

// Continuing from a non-zero CRC must agree with one pass, wherever the pieces are cut.
TEST_P(Crc64Test, RandomSplitsGiveTheWholeCrc) {
    const std::vector<unsigned char> data = RandomBytes(200'000, 3);
    const std::uint64_t whole = Reference(data.data(), data.size());
    std::mt19937_64 generator(4);
    for (int round = 0; round < 20; ++round) {
        // Mostly short pieces, now and then a long one, empty pieces included.
        std::uint64_t crc = 0;
        std::size_t position = 0;
        while (position < data.size()) {
            // One piece in eight may be up to 40000 bytes and the rest are under 600. A draw of 0
            // gives an empty piece, and the last piece is cut to what is left.
            const std::size_t limit = generator() % 8 == 0 ? 40'000 : 600;
            const std::size_t piece =
                std::min<std::size_t>(generator() % limit, data.size() - position);
            crc = Update(crc, data.data() + position, piece);
            position += piece;
        }
        ASSERT_EQ(crc, whole) << "round " << round;
    }
}

TEST_P(Crc64Test, AgreesWithIsal) {
    const std::vector<unsigned char> data = RandomBytes(100'000, 5);
    // isa-l's reflected ECMA function takes its seed the same way these functions do, so both
    // start from 0.
    for (std::size_t length : {0, 3, 200, 4097, 100'000}) {
        EXPECT_EQ(Update(0, data.data(), length), crc64_ecma_refl(0, data.data(), length))
            << "length " << length;
    }
    // Both continue from a previous CRC the same way.
    const std::uint64_t head = Update(0, data.data(), 1000);
    EXPECT_EQ(Update(head, data.data() + 1000, 5000),
              crc64_ecma_refl(head, data.data() + 1000, 5000));
}

// Each test is named after its implementation, so a failure shows which path it came from.
INSTANTIATE_TEST_SUITE_P(AllPaths, Crc64Test, ::testing::ValuesIn(Implementations()),
                         [](const auto& info) { return std::string(info.param.name); });

// On the wire a CRC is its unsigned decimal text, never a negative number.
TEST(Crc64Text, TopBitValueIsWrittenUnsigned) {
    // The check value's top hex digit is 9, so bit 63 is set and a signed reading would be
    // negative; std::to_string of the uint64_t gives the unsigned decimal.
    const std::uint64_t crc = Crc64Update(0, "123456789", 9);
    EXPECT_EQ(std::to_string(crc), "11051210869376104954");
}

}  // namespace
}  // namespace orlo::crc64
