// CRC-64 of a 256 MiB buffer: our two paths against liblzma and ISA-L, all in one run.

#include <benchmark/benchmark.h>
#include <isa-l/crc64.h>
#include <lzma.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "crc64/Crc64.h"
#include "crc64/Crc64Clmul.h"

namespace {

using orlo::crc64::Crc64UpdateClmul;
using orlo::crc64::Crc64UpdateTable;

// 256 << 20 is 268,435,456 bytes. That is a multiple of 8, so the eight-byte fill loop below
// writes every byte.
constexpr std::size_t kBufferBytes = std::size_t{256} << 20;

// Built once, on the first call, as a function-local static and shared by every benchmark and the
// agreement check. The fixed seed gives the same bytes, and so the same CRC, on every run.
const std::vector<unsigned char>& Buffer() {
    static const std::vector<unsigned char> buffer = [] {
        std::vector<unsigned char> bytes(kBufferBytes);
        std::mt19937_64 generator(42);
        // The bound i + 8 <= size keeps each eight-byte write inside the buffer.
        for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
            const std::uint64_t word = generator();
            for (int k = 0; k < 8; ++k) {
                // Byte k takes bits 8k to 8k+7 of the word, so the contents do not depend on host
                // byte order. For example, the word 0x0807060504030201 is stored as bytes 01 02
                // ... 08.
                bytes[i + k] = static_cast<unsigned char>(word >> (8 * k));
            }
        }
        return bytes;
    }();
    return buffer;
}

// ISA-L takes and returns the CRC in the same complemented convention as ours.
std::uint64_t IsalCrc64(std::uint64_t crc, const void* data, std::size_t length) {
    return crc64_ecma_refl(crc, static_cast<const unsigned char*>(data), length);
}

// Reorders lzma_crc64's (data, size, crc) arguments into the (crc, data, length) signature that
// BM_Crc64 and ExpectAllAgree call.
std::uint64_t LzmaCrc64(std::uint64_t crc, const void* data, std::size_t length) {
    return lzma_crc64(static_cast<const std::uint8_t*>(data), length, crc);
}

// Each registration instantiates its own benchmark around a direct call to one update function.
// Every call starts from crc 0 over the whole buffer.
template <std::uint64_t (*Update)(std::uint64_t, const void*, std::size_t)>
void BM_Crc64(benchmark::State& state) {
    const std::vector<unsigned char>& buffer = Buffer();
    for (auto _ : state) {
        // DoNotOptimize keeps the result alive so the compiler cannot drop the call.
        benchmark::DoNotOptimize(Update(0, buffer.data(), buffer.size()));
    }
    // The byte count lets the library report throughput: iterations times 268,435,456 bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * buffer.size()));
}

// Checks that all four paths give the same CRC over the same buffer. On any mismatch it prints all
// four values as 16 hex digits and exits with failure.
void ExpectAllAgree() {
    const std::vector<unsigned char>& buffer = Buffer();
    const std::uint64_t table = Crc64UpdateTable(0, buffer.data(), buffer.size());
    const std::uint64_t clmul = Crc64UpdateClmul(0, buffer.data(), buffer.size());
    const std::uint64_t lzma = LzmaCrc64(0, buffer.data(), buffer.size());
    const std::uint64_t isal = IsalCrc64(0, buffer.data(), buffer.size());
    if (table != clmul || table != lzma || table != isal) {
        std::fprintf(stderr,
                     "CRC mismatch: table %016llx clmul %016llx lzma %016llx isal %016llx\n",
                     static_cast<unsigned long long>(table), static_cast<unsigned long long>(clmul),
                     static_cast<unsigned long long>(lzma), static_cast<unsigned long long>(isal));
        std::exit(EXIT_FAILURE);
    }
}

}  // namespace

BENCHMARK(BM_Crc64<Crc64UpdateTable>)->Name("Crc64/OurTable")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crc64<Crc64UpdateClmul>)->Name("Crc64/OurClmul")->Unit(benchmark::kMillisecond);
#if ORLO_CRC64_HAS_FOLDING
// This variant is compiled and registered only when ORLO_CRC64_HAS_FOLDING is nonzero.
BENCHMARK(BM_Crc64<orlo::crc64::detail::Crc64UpdateClmulSse>)
    ->Name("Crc64/OurClmul128BitLanes")
    ->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(BM_Crc64<LzmaCrc64>)->Name("Crc64/Liblzma")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crc64<IsalCrc64>)->Name("Crc64/Isal")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Arguments left over after Initialize that the library did not recognise end the run with
    // failure.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return EXIT_FAILURE;
    }
    // Runs after the flags are parsed and before any timing, so a disagreement stops the program
    // before results are printed.
    ExpectAllAgree();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}
