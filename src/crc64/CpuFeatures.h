#pragma once

// The instruction set extensions the CRC folding paths rely on, detected once at run time so
// the rest of the build needs no special compiler flags.
namespace orlo::crc64::detail {

struct CpuFeatures {
    // PCLMULQDQ with SSE4.1: 128-bit carry-less multiply.
    bool carrylessMultiply = false;
    // VPCLMULQDQ with AVX-512F, usable by the OS: four 128-bit products per instruction.
    bool wideCarrylessMultiply = false;
};

// Detected on first call; thread-safe.
const CpuFeatures& DetectedCpuFeatures();

}  // namespace orlo::crc64::detail
