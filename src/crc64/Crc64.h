#pragma once

#include <cstddef>
#include <cstdint>

// CRC-64/XZ (ECMA-182 polynomial, reflected, initial value and final XOR all ones), the
// checksum object storage reports for stored data. Thread-safe: the tables are immutable.
namespace orlo::crc64 {

// CRC of the bytes so far (`crc`, 0 for a start) followed by `data`.
std::uint64_t Crc64Update(std::uint64_t crc, const void* data, std::size_t length);

// CRC of A followed by B from crc1 = CRC(A), crc2 = CRC(B) and length2 = |B|.
std::uint64_t Crc64Combine(std::uint64_t crc1, std::uint64_t crc2, std::uint64_t length2);

// The two implementations behind Crc64Update, exposed for tests and benchmarks. The
// carry-less-multiply path needs CPU support (see HasCarrylessMultiply); where that is missing
// it runs the table, so it is always safe to call. Crc64Update picks one once per process.
std::uint64_t Crc64UpdateTable(std::uint64_t crc, const void* data, std::size_t length);
std::uint64_t Crc64UpdateClmul(std::uint64_t crc, const void* data, std::size_t length);
bool HasCarrylessMultiply();

}  // namespace orlo::crc64
