// MD5 of a 256 MiB buffer: our helpers against OpenSSL's one-shot MD5(), in one run.

// The low-level one-shot call is deprecated in OpenSSL 3 but is the plainest yardstick.
#define OPENSSL_SUPPRESS_DEPRECATED

#include <benchmark/benchmark.h>
#include <openssl/md5.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>

#include "oss/utils/Utils.h"

namespace {

using CloudStorage::OSS::ComputeContentMd5Hex;
using CloudStorage::OSS::ToHex;

// 256 MiB, the same size as the CRC benchmark buffer, so throughputs compare directly.
constexpr std::size_t kBufferBytes = std::size_t{256} << 20;

// One generator call per byte, and the cast keeps only the low 8 bits of each 64-bit draw. Seed 7
// makes the contents repeat from run to run.
const std::string& Buffer() {
    static const std::string buffer = [] {
        std::string bytes(kBufferBytes, '\0');
        std::mt19937_64 generator(7);
        for (char& byte : bytes) {
            byte = static_cast<char>(generator());
        }
        return bytes;
    }();
    return buffer;
}

// The reference digest is MD5's 16-byte result, passed through the same ToHex the helpers use.
std::string OneShotMd5Hex(const std::string& data) {
    unsigned char digest[MD5_DIGEST_LENGTH];
    MD5(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
    return ToHex(digest, sizeof digest);
}

// Uses kBufferBytes directly, which equals Buffer().size() because the buffer is built at that
// size.
void SetThroughput(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBufferBytes));
}

void BM_OpenSslOneShotMd5(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(OneShotMd5Hex(Buffer()));
    }
    SetThroughput(state);
}

void BM_OurMd5OfString(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(ComputeContentMd5Hex(std::string_view(Buffer())));
    }
    SetThroughput(state);
}

// Building the istringstream copies the 256 MiB buffer, and that copy happens before the timed
// loop.
void BM_OurMd5OfStream(benchmark::State& state) {
    std::istringstream stream(Buffer());
    for (auto _ : state) {
        benchmark::DoNotOptimize(ComputeContentMd5Hex(stream));
    }
    SetThroughput(state);
}

// Compares both helper paths against the one-shot digest of the same buffer. On any difference it
// prints all three and exits with failure.
void ExpectAllAgree() {
    std::istringstream stream(Buffer());
    const std::string reference = OneShotMd5Hex(Buffer());
    const std::string ofString = ComputeContentMd5Hex(std::string_view(Buffer()));
    const std::string ofStream = ComputeContentMd5Hex(stream);
    if (ofString != reference || ofStream != reference) {
        std::fprintf(stderr, "MD5 mismatch: one-shot %s string %s stream %s\n", reference.c_str(),
                     ofString.c_str(), ofStream.c_str());
        std::exit(EXIT_FAILURE);
    }
}

}  // namespace

BENCHMARK(BM_OpenSslOneShotMd5)->Name("Md5/OpenSslOneShot")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OurMd5OfString)->Name("Md5/OurString")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OurMd5OfStream)->Name("Md5/OurStream")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return EXIT_FAILURE;
    }
    // Runs before the benchmarks, so mismatched digests stop the program before any timings
    // appear.
    ExpectAllAgree();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}
