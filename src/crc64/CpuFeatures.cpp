/*
 * Probes the CPU once for carry-less multiply and its 512-bit form and caches the result in a
 * function-local static. The probe uses compiler builtins under GCC or Clang and raw CPUID and
 * XGETBV under MSVC.
 */
#include "crc64/CpuFeatures.h"

#if defined(_MSC_VER) && defined(_M_X64)
#include <immintrin.h>
#include <intrin.h>
#endif

namespace orlo::crc64::detail {
namespace {

// On any other compiler or architecture both flags stay false, so callers take the table path.
CpuFeatures Detect() {
    CpuFeatures features;
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
    __builtin_cpu_init();
    features.carrylessMultiply =
        __builtin_cpu_supports("pclmul") != 0 && __builtin_cpu_supports("sse4.1") != 0;
    // The runtime checks the OS saves the AVX-512 state before reporting avx512f.
    features.wideCarrylessMultiply = features.carrylessMultiply &&
                                     __builtin_cpu_supports("avx512f") != 0 &&
                                     __builtin_cpu_supports("vpclmulqdq") != 0;
#elif defined(_MSC_VER) && defined(_M_X64)
    int registers[4] = {};
    __cpuid(registers, 1);
    const bool sse41 = (registers[2] & (1 << 19)) != 0;
    const bool pclmul = (registers[2] & (1 << 1)) != 0;
    // CPUID leaf 1 ECX bit 27 must be set before XGETBV can run, so the AVX-512 checks are skipped
    // without it.
    const bool osSavesVectorState = (registers[2] & (1 << 27)) != 0;
    features.carrylessMultiply = sse41 && pclmul;
    if (features.carrylessMultiply && osSavesVectorState) {
        // XMM, YMM, opmask and both halves of the ZMM registers.
        constexpr unsigned long long kAvx512State = 0xE6;
        // All five state bits must be enabled in XCR0; for example, 0x06 covers only XMM and YMM
        // and leaves the wide path off.
        const bool osSavesAvx512 = (_xgetbv(0) & kAvx512State) == kAvx512State;
        __cpuidex(registers, 7, 0);
        const bool avx512f = (registers[1] & (1 << 16)) != 0;
        const bool vpclmulqdq = (registers[2] & (1 << 10)) != 0;
        features.wideCarrylessMultiply = osSavesAvx512 && avx512f && vpclmulqdq;
    }
#endif
    return features;
}

}  // namespace

const CpuFeatures& DetectedCpuFeatures() {
    static const CpuFeatures features = Detect();
    return features;
}

}  // namespace orlo::crc64::detail
