// Combining CRCs with 64x64 matrices over GF(2): each matrix is the operator that feeds a
// run of zero bits through the CRC register; squaring and composing them covers length2 in
// O(log length2) steps without touching the data.

#include <array>

#include "crc64/Crc64.h"
#include "crc64/Crc64Polynomial.h"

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

Matrix Compose(const Matrix& outer, const Matrix& inner) {
    Matrix composed;
    for (std::size_t row = 0; row < composed.size(); ++row) {
        composed[row] = Apply(outer, inner[row]);
    }
    return composed;
}

// The operator that feeds `length` zero bytes through the register.
Matrix ZeroBytesOperator(std::uint64_t length) {
    Matrix power = Square(Square(Square(OneZeroBitOperator())));  // one zero byte
    Matrix result{};
    bool identity = true;
    for (;;) {
        if ((length & 1U) != 0) {
            result = identity ? power : Compose(power, result);
            identity = false;
        }
        length >>= 1;
        if (length == 0) {
            return result;
        }
        power = Square(power);
    }
}

}  // namespace

std::uint64_t Crc64Combine(std::uint64_t crc1, std::uint64_t crc2, std::uint64_t length2) {
    if (length2 == 0) {
        return crc1;
    }
    // Callers combine runs of equal parts, so the operator of the last length is kept: a
    // repeated combination costs one matrix application instead of a chain of squarings.
    thread_local std::uint64_t cachedLength = 0;
    thread_local Matrix cachedOperator{};
    if (length2 != cachedLength) {
        cachedOperator = ZeroBytesOperator(length2);
        cachedLength = length2;
    }
    return Apply(cachedOperator, crc1) ^ crc2;
}

}  // namespace orlo::crc64
