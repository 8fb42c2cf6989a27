// Slicing by eight: eight bytes per step through eight 256-entry tables (16 KiB).

#include <array>
#include <bit>
#include <cstring>

#include "crc64/Crc64.h"
#include "crc64/Crc64Polynomial.h"

namespace orlo::crc64 {
namespace {

using Table = std::array<std::uint64_t, 256>;

// Table 0 is the register after eight zero bits for each low byte; table k advances table
// k-1 by one more byte, so table k answers "byte i followed by k zero bytes".
constexpr std::array<Table, 8> BuildTables() {
    std::array<Table, 8> tables{};
    for (std::uint64_t i = 0; i < 256; ++i) {
        std::uint64_t value = i;
        for (int bit = 0; bit < 8; ++bit) {
            value = detail::MultiplyByX(value);
        }
        tables[0][i] = value;
    }
    for (std::size_t k = 1; k < tables.size(); ++k) {
        for (std::size_t i = 0; i < 256; ++i) {
            const std::uint64_t previous = tables[k - 1][i];
            tables[k][i] = (previous >> 8) ^ tables[0][previous & 0xFFU];
        }
    }
    return tables;
}

constexpr std::array<Table, 8> kTables = BuildTables();

constexpr std::uint64_t ByteSwap(std::uint64_t value) {
    std::uint64_t swapped = 0;
    for (int i = 0; i < 8; ++i) {
        swapped = (swapped << 8) | ((value >> (8 * i)) & 0xFFU);
    }
    return swapped;
}

std::uint64_t LoadLittleEndian64(const unsigned char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::big) {
        word = ByteSwap(word);
    }
    return word;
}

std::uint64_t UpdateByte(std::uint64_t state, unsigned char byte) {
    return kTables[0][(state ^ byte) & 0xFFU] ^ (state >> 8);
}

}  // namespace

std::uint64_t Crc64UpdateTable(std::uint64_t crc, const void* data, std::size_t length) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::uint64_t c = ~crc;
    while (length > 0 && reinterpret_cast<std::uintptr_t>(bytes) % 8 != 0) {
        c = UpdateByte(c, *bytes++);
        --length;
    }
    for (; length >= 8; bytes += 8, length -= 8) {
        c ^= LoadLittleEndian64(bytes);
        c = kTables[7][c & 0xFFU] ^ kTables[6][(c >> 8) & 0xFFU] ^ kTables[5][(c >> 16) & 0xFFU] ^
            kTables[4][(c >> 24) & 0xFFU] ^ kTables[3][(c >> 32) & 0xFFU] ^
            kTables[2][(c >> 40) & 0xFFU] ^ kTables[1][(c >> 48) & 0xFFU] ^ kTables[0][c >> 56];
    }
    for (; length > 0; --length) {
        c = UpdateByte(c, *bytes++);
    }
    return ~c;
}

}  // namespace orlo::crc64
