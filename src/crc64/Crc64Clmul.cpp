// CRC by carry-less-multiply folding.
//
// A 128-bit lane holds 128 message bits: H, the first eight bytes (coefficients x^127..x^64),
// and L, the next eight. Carrying the lane d bits further along the message multiplies it by
// x^d, and modulo P
//     H·x^(64+d) + L·x^d  ≡  H·(x^(63+d) mod P)·x + L·(x^(d-1) mod P)·x,
// two 64×64 carry-less products of at most 127 bits: a new lane to XOR into the data d bits
// on. A reflected carry-less multiply yields the product times x, which supplies the extra
// factor. Several lanes fold independently over wide blocks to hide the multiplier's latency,
// then fold into one, which is reduced to the 64-bit register by Barrett reduction.

#include "crc64/Crc64Clmul.h"

#include "crc64/CpuFeatures.h"
#include "crc64/Crc64.h"
#include "crc64/Crc64Polynomial.h"

#include <utility>

#if ORLO_CRC64_HAS_FOLDING
#include <immintrin.h>

#if defined(__GNUC__) || defined(__clang__)
#define ORLO_TARGET_CLMUL __attribute__((target("pclmul,sse4.1")))
#define ORLO_TARGET_CLMUL_AVX512 __attribute__((target("pclmul,sse4.1,avx512f,vpclmulqdq")))
#else
#define ORLO_TARGET_CLMUL
#define ORLO_TARGET_CLMUL_AVX512
#endif
#endif

namespace orlo::crc64 {

#if ORLO_CRC64_HAS_FOLDING
namespace {

using detail::XPowerModP;

// Multipliers for H (low half of a lane) and L (high half) that carry a lane d bits on.
struct FoldConstants {
    std::uint64_t high;
    std::uint64_t low;
};

constexpr FoldConstants FoldBy(unsigned distanceBits) {
    return {XPowerModP(distanceBits + 63), XPowerModP(distanceBits - 1)};
}

constexpr std::size_t kLaneBytes = 16;

// One lane to the next.
constexpr FoldConstants kFold128 = FoldBy(128);
// 128-bit path: eight lanes over 128-byte blocks.
constexpr std::size_t kSseLanes = 8;
constexpr std::size_t kSseBlockBytes = kSseLanes * kLaneBytes;
// 512-bit path: four registers of four lanes over 256-byte blocks.
constexpr std::size_t kAvx512RegisterBytes = 64;
constexpr std::size_t kAvx512BlockBytes = 4 * kAvx512RegisterBytes;
constexpr FoldConstants kFoldAvx512Register = FoldBy(kAvx512RegisterBytes * 8);
constexpr FoldConstants kFoldAvx512Block = FoldBy(kAvx512BlockBytes * 8);

// x^127 mod P: carries H of the last lane past the 64 bits of the register (times x).
constexpr std::uint64_t kFinalFold = XPowerModP(127);
// floor(x^128 / P) less its x^64 term.
constexpr std::uint64_t kBarrettQuotient = detail::BarrettQuotientLowTerms();

ORLO_TARGET_CLMUL inline __m128i Load(const unsigned char* bytes) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

ORLO_TARGET_CLMUL inline __m128i ToVector(FoldConstants constants) {
    return _mm_set_epi64x(static_cast<long long>(constants.low),
                          static_cast<long long>(constants.high));
}

ORLO_TARGET_CLMUL inline __m128i ToVector(std::uint64_t value) {
    return _mm_cvtsi64_si128(static_cast<long long>(value));
}

ORLO_TARGET_CLMUL inline std::uint64_t LowHalf(__m128i value) {
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(value));
}

ORLO_TARGET_CLMUL inline std::uint64_t HighHalf(__m128i value) {
    return static_cast<std::uint64_t>(_mm_extract_epi64(value, 1));
}

// The lane carried on by the distance of `constants`, XORed into `next`.
ORLO_TARGET_CLMUL inline __m128i Fold(__m128i lane, __m128i constants, __m128i next) {
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(lane, constants, 0x00),
                                       _mm_clmulepi64_si128(lane, constants, 0x11)),
                         next);
}

// The register a message leaves behind is the message times x^64 mod P. For one lane:
// H·x^128 + L·x^64 ≡ H·(x^127 mod P)·x + L·x^64 = T1·x^64 + T0, then T mod P by Barrett:
// with μ = floor(x^128 / P) = x^64 + μ', the quotient is q = T1 + floor(T1·μ' / x^64) and
// the remainder is T0 + (q·P mod x^64). The shifts by one undo the extra factor x of the
// reflected products.
ORLO_TARGET_CLMUL std::uint64_t Reduce(__m128i lane) {
    const __m128i folded = _mm_xor_si128(_mm_clmulepi64_si128(lane, ToVector(kFinalFold), 0x00),
                                         _mm_srli_si128(lane, 8));
    const std::uint64_t t1 = LowHalf(folded);
    const std::uint64_t t0 = HighHalf(folded);
    const __m128i estimate = _mm_clmulepi64_si128(ToVector(t1), ToVector(kBarrettQuotient), 0x00);
    const std::uint64_t quotient = t1 ^ (LowHalf(estimate) << 1);
    const __m128i multiple =
        _mm_clmulepi64_si128(ToVector(quotient), ToVector(detail::kReflectedPolynomial), 0x00);
    return t0 ^ ((HighHalf(multiple) << 1) | (LowHalf(multiple) >> 63));
}

// Folds the remaining whole lanes into `lane`, reduces it and runs the last bytes through the
// table. Returns the finished CRC.
ORLO_TARGET_CLMUL std::uint64_t Finish(__m128i lane, const unsigned char* bytes,
                                       std::size_t length) {
    const __m128i fold128 = ToVector(kFold128);
    for (; length >= kLaneBytes; bytes += kLaneBytes, length -= kLaneBytes) {
        lane = Fold(lane, fold128, Load(bytes));
    }
    return Crc64UpdateTable(~Reduce(lane), bytes, length);
}

// Starting from register c is starting from 0 with c XORed into the first eight bytes.
// The lanes are unrolled through the index pack so they stay in registers.
template <std::size_t... Lane>
ORLO_TARGET_CLMUL std::uint64_t UpdateSse(std::uint64_t crc, const unsigned char* bytes,
                                          std::size_t length, std::index_sequence<Lane...>) {
    constexpr std::size_t kBlockBytes = sizeof...(Lane) * kLaneBytes;
    constexpr FoldConstants kFoldBlock = FoldBy(kBlockBytes * 8);
    __m128i lanes[] = {Load(bytes + Lane * kLaneBytes)...};
    lanes[0] = _mm_xor_si128(lanes[0], ToVector(~crc));
    bytes += kBlockBytes;
    length -= kBlockBytes;

    const __m128i foldBlock = ToVector(kFoldBlock);
    for (; length >= kBlockBytes; bytes += kBlockBytes, length -= kBlockBytes) {
        ((lanes[Lane] = Fold(lanes[Lane], foldBlock, Load(bytes + Lane * kLaneBytes))), ...);
    }

    const __m128i fold128 = ToVector(kFold128);
    __m128i lane = _mm_setzero_si128();
    ((lane = Fold(lane, fold128, lanes[Lane])), ...);
    return Finish(lane, bytes, length);
}

ORLO_TARGET_CLMUL_AVX512 inline __m512i LoadWide(const unsigned char* bytes) {
    return _mm512_loadu_si512(bytes);
}

// Zero-masked forms: the plain broadcast and extract trip GCC 12's uninitialised-use warning.
ORLO_TARGET_CLMUL_AVX512 inline __m512i Broadcast(FoldConstants constants) {
    return _mm512_maskz_broadcast_i32x4(0xFFFF, ToVector(constants));
}

template <int Index>
ORLO_TARGET_CLMUL_AVX512 inline __m128i ExtractLane(__m512i lanes) {
    return _mm512_maskz_extracti32x4_epi32(0xF, lanes, Index);
}

ORLO_TARGET_CLMUL_AVX512 inline __m512i FoldWide(__m512i lanes, __m512i constants, __m512i next) {
    constexpr int kThreeWayXor = 0x96;
    return _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(lanes, constants, 0x00),
                                     _mm512_clmulepi64_epi128(lanes, constants, 0x11), next,
                                     kThreeWayXor);
}

ORLO_TARGET_CLMUL_AVX512 std::uint64_t UpdateAvx512(std::uint64_t crc, const unsigned char* bytes,
                                                    std::size_t length) {
    __m512i a = LoadWide(bytes);
    __m512i b = LoadWide(bytes + kAvx512RegisterBytes);
    __m512i c = LoadWide(bytes + 2 * kAvx512RegisterBytes);
    __m512i d = LoadWide(bytes + 3 * kAvx512RegisterBytes);
    a = _mm512_xor_si512(a, _mm512_set_epi64(0, 0, 0, 0, 0, 0, 0, static_cast<long long>(~crc)));
    bytes += kAvx512BlockBytes;
    length -= kAvx512BlockBytes;

    const __m512i foldBlock = Broadcast(kFoldAvx512Block);
    for (; length >= kAvx512BlockBytes; bytes += kAvx512BlockBytes, length -= kAvx512BlockBytes) {
        a = FoldWide(a, foldBlock, LoadWide(bytes));
        b = FoldWide(b, foldBlock, LoadWide(bytes + kAvx512RegisterBytes));
        c = FoldWide(c, foldBlock, LoadWide(bytes + 2 * kAvx512RegisterBytes));
        d = FoldWide(d, foldBlock, LoadWide(bytes + 3 * kAvx512RegisterBytes));
    }

    const __m512i foldRegister = Broadcast(kFoldAvx512Register);
    __m512i all =
        FoldWide(FoldWide(FoldWide(a, foldRegister, b), foldRegister, c), foldRegister, d);
    for (; length >= kAvx512RegisterBytes;
         bytes += kAvx512RegisterBytes, length -= kAvx512RegisterBytes) {
        all = FoldWide(all, foldRegister, LoadWide(bytes));
    }

    // The register's four lanes, first to last in message order.
    const __m128i fold128 = ToVector(kFold128);
    __m128i lane = ExtractLane<0>(all);
    lane = Fold(lane, fold128, ExtractLane<1>(all));
    lane = Fold(lane, fold128, ExtractLane<2>(all));
    lane = Fold(lane, fold128, ExtractLane<3>(all));
    return Finish(lane, bytes, length);
}

}  // namespace

namespace detail {

std::uint64_t Crc64UpdateClmulSse(std::uint64_t crc, const void* data, std::size_t length) {
    if (length < kSseBlockBytes) {
        return Crc64UpdateTable(crc, data, length);
    }
    return UpdateSse(crc, static_cast<const unsigned char*>(data), length,
                     std::make_index_sequence<kSseLanes>());
}

std::uint64_t Crc64UpdateClmulAvx512(std::uint64_t crc, const void* data, std::size_t length) {
    if (length < kAvx512BlockBytes) {
        return Crc64UpdateClmulSse(crc, data, length);
    }
    return UpdateAvx512(crc, static_cast<const unsigned char*>(data), length);
}

}  // namespace detail
#endif  // ORLO_CRC64_HAS_FOLDING

bool HasCarrylessMultiply() {
    return detail::DetectedCpuFeatures().carrylessMultiply;
}

// Falls back to the table where the CPU lacks the instructions, so it is always safe to call.
std::uint64_t Crc64UpdateClmul(std::uint64_t crc, const void* data, std::size_t length) {
#if ORLO_CRC64_HAS_FOLDING
    const detail::CpuFeatures& features = detail::DetectedCpuFeatures();
    if (features.wideCarrylessMultiply) {
        return detail::Crc64UpdateClmulAvx512(crc, data, length);
    }
    if (features.carrylessMultiply) {
        return detail::Crc64UpdateClmulSse(crc, data, length);
    }
#endif
    return Crc64UpdateTable(crc, data, length);
}

}  // namespace orlo::crc64
