#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) || defined(_M_X64)
#define ORLO_CRC64_HAS_FOLDING 1
#else
#define ORLO_CRC64_HAS_FOLDING 0
#endif

// The two widths of the carry-less-multiply path, reachable separately so tests can check
// each on a CPU that has both. Each requires the CPU features named in CpuFeatures.h.
namespace orlo::crc64::detail {

#if ORLO_CRC64_HAS_FOLDING

// 128-bit lanes (PCLMULQDQ, SSE4.1).
std::uint64_t Crc64UpdateClmulSse(std::uint64_t crc, const void* data, std::size_t length);
// 512-bit lanes (VPCLMULQDQ, AVX-512F).
std::uint64_t Crc64UpdateClmulAvx512(std::uint64_t crc, const void* data, std::size_t length);
#endif

}  // namespace orlo::crc64::detail
