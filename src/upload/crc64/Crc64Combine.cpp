// Combining CRCs with 64x64 matrices over GF(2): each matrix is the operator that feeds a
// run of zero bits through the CRC register, squared repeatedly to cover length2 in
// O(log length2) steps without touching the data.

#include <array>

#include "upload/crc64/Crc64.h"
#include "upload/crc64/Crc64Polynomial.h"

namespace orlo::crc64 {
namespace {

// Row i is the image of bit i.
using Matrix = std::array<std::uint64_t, 64>;

std::uint64_t Apply(const Matrix& matrix, std::uint64_t vector) {
    std::uint64_t result = 0;
    for (std::size_t row = 0; vector != 0; ++row, vector >>= 1) {
        if ((vector & 1U) != 0) {
            result ^= matrix[row];
        }
    }
    return result;
}

Matrix Square(const Matrix& matrix) {
    Matrix squared;
    for (std::size_t row = 0; row < squared.size(); ++row) {
        squared[row] = Apply(matrix, matrix[row]);
    }
    return squared;
}

// One zero bit: shift right, folding the bit shifted out back in through the polynomial.
Matrix OneZeroBitOperator() {
    Matrix odd;
    odd[0] = detail::kReflectedPolynomial;
    for (std::size_t row = 1; row < odd.size(); ++row) {
        odd[row] = std::uint64_t{1} << (row - 1);
    }
    return odd;
}

}  // namespace

std::uint64_t Crc64Combine(std::uint64_t crc1, std::uint64_t crc2, std::uint64_t length2) {
    if (length2 == 0) {
        return crc1;
    }
    Matrix odd = OneZeroBitOperator();
    Matrix even = Square(odd);  // two zero bits
    odd = Square(even);         // four zero bits
    // The first squaring below gives one zero byte; each further one doubles it.
    for (;;) {
        even = Square(odd);
        if ((length2 & 1U) != 0) {
            crc1 = Apply(even, crc1);
        }
        length2 >>= 1;
        if (length2 == 0) {
            break;
        }
        odd = Square(even);
        if ((length2 & 1U) != 0) {
            crc1 = Apply(odd, crc1);
        }
        length2 >>= 1;
        if (length2 == 0) {
            break;
        }
    }
    return crc1 ^ crc2;
}

}  // namespace orlo::crc64
