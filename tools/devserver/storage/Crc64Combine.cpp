#include "storage/Crc64Combine.h"

namespace orlo::devserver {
namespace {

// Polynomials over GF(2) modulo the CRC polynomial, in the CRC's reflected bit order: the top
// bit is the coefficient of x^0.
constexpr std::uint64_t kPolynomial = 0xC96C5795D7870F42ULL;
constexpr std::uint64_t kOne = std::uint64_t{1} << 63;

std::uint64_t MultiplyModulo(std::uint64_t a, std::uint64_t b) {
    std::uint64_t product = 0;
    for (std::uint64_t bit = kOne; bit != 0; bit >>= 1) {
        if (a & bit)
            product ^= b;
        b = (b & 1) ? (b >> 1) ^ kPolynomial : b >> 1;  // b *= x
    }
    return product;
}

// x^(8 * bytes) modulo the polynomial, by squaring.
std::uint64_t ShiftFor(std::uint64_t bytes) {
    std::uint64_t result = kOne;
    std::uint64_t power = kOne >> 8;  // x^8: one byte
    for (; bytes != 0; bytes >>= 1) {
        if (bytes & 1)
            result = MultiplyModulo(result, power);
        power = MultiplyModulo(power, power);
    }
    return result;
}

}  // namespace

std::uint64_t CombineCrc64(std::uint64_t crcA, std::uint64_t crcB, std::uint64_t lengthB) {
    // The initial and final inversions cancel out of the shifted register, so the combination
    // is linear in the finished values: crc(AB) = crc(A) * x^(8 |B|) + crc(B).
    return MultiplyModulo(crcA, ShiftFor(lengthB)) ^ crcB;
}

}  // namespace orlo::devserver
