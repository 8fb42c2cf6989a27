#pragma once

#include <cstdint>

// Polynomial arithmetic behind CRC-64/XZ, shared by the table, folding and combine code.
//
// Every 64-bit value here is in the reflected bit order of the CRC: bit i holds the
// coefficient of x^(63 - i), so the first byte of a message lands in the low bits of a
// little-endian word and multiplying by x is a shift right.
namespace orlo::crc64::detail {

// ECMA-182 polynomial without its x^64 term, reflected (normal form 0x42F0E1EBA9EA3693).
inline constexpr std::uint64_t kReflectedPolynomial = 0xC96C5795D7870F42ULL;

// The polynomial 1 in the reflected order.
inline constexpr std::uint64_t kReflectedOne = 0x8000000000000000ULL;

// value * x mod P.
constexpr std::uint64_t MultiplyByX(std::uint64_t value) {
    const bool overflows = (value & 1U) != 0;
    value >>= 1;
    return overflows ? value ^ kReflectedPolynomial : value;
}

// x^exponent mod P.
constexpr std::uint64_t XPowerModP(unsigned exponent) {
    std::uint64_t value = kReflectedOne;
    for (unsigned i = 0; i < exponent; ++i) {
        value = MultiplyByX(value);
    }
    return value;
}

// Bit i of the result is bit 63 - i of value.
constexpr std::uint64_t ReverseBits(std::uint64_t value) {
    std::uint64_t reversed = 0;
    for (int i = 0; i < 64; ++i) {
        reversed = (reversed << 1) | ((value >> i) & 1U);
    }
    return reversed;
}

// floor(x^128 / P) without its x^64 term: the Barrett constant for reducing 128 bits to 64.
// Long division in normal bit order (bit i holds x^i), then reflected.
constexpr std::uint64_t BarrettQuotientLowTerms() {
    const std::uint64_t normalPolynomial = ReverseBits(kReflectedPolynomial);
    // `window` holds the 64 coefficients below the leading one of the running remainder.
    std::uint64_t window = 0;
    bool leading = true;  // the dividend x^128
    std::uint64_t quotient = 0;
    for (int degree = 128; degree >= 64; --degree) {
        if (leading) {
            const int quotientDegree = degree - 64;
            if (quotientDegree < 64) {
                quotient |= std::uint64_t{1} << quotientDegree;
            }
            window ^= normalPolynomial;
        }
        leading = (window >> 63) != 0;
        window <<= 1;
    }
    return ReverseBits(quotient);
}

}  // namespace orlo::crc64::detail
