#pragma once

#include <cstdint>

namespace orlo::devserver {

// The CRC-64 (ECMA-182, reflected) of A followed by B, from the CRCs of A and B and the length
// of B in bytes, so a completed upload needs no pass over its bytes.
std::uint64_t CombineCrc64(std::uint64_t crcA, std::uint64_t crcB, std::uint64_t lengthB);

}  // namespace orlo::devserver
