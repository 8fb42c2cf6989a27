// ComputeFileDigest (and the MD5 with CRC-64 pass that prepares a package) of a file in page
// cache against `openssl dgst -md5` of the same file, side by side in one run. The file is 1 GiB
// unless ORLO_BENCH_DIGEST_MIB says otherwise.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "upload/job/FileDigest.h"

namespace {

const std::filesystem::path& BenchFile() {
    static const std::filesystem::path path = [] {
        const char* mib = std::getenv("ORLO_BENCH_DIGEST_MIB");
        const std::uint64_t size = (mib ? std::strtoull(mib, nullptr, 10) : 1024) << 20;
        auto file = std::filesystem::temp_directory_path() / "orlo-digest-bench.bin";
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        std::mt19937_64 random(7);
        std::vector<std::uint64_t> block(1 << 17);
        for (std::uint64_t written = 0; written < size; written += block.size() * 8) {
            for (auto& word : block)
                word = random();
            out.write(reinterpret_cast<const char*>(block.data()),
                      static_cast<std::streamsize>(block.size() * 8));
        }
        return file;
    }();
    return path;
}

void BM_ComputeFileDigest(benchmark::State& state) {
    const std::string path = BenchFile().string();
    orlo::upload::ComputeFileDigest(path);  // into page cache
    for (auto _ : state)
        benchmark::DoNotOptimize(orlo::upload::ComputeFileDigest(path));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

// What preparing a package reads: MD5 and CRC-64 in one pass.
void BM_ComputeFileFingerprint(benchmark::State& state) {
    const std::string path = BenchFile().string();
    orlo::upload::ComputeFileFingerprint(path);  // into page cache
    for (auto _ : state)
        benchmark::DoNotOptimize(orlo::upload::ComputeFileFingerprint(path));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

void BM_OpensslDgstMd5(benchmark::State& state) {
    const std::string command = "openssl dgst -md5 '" + BenchFile().string() + "' > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("openssl dgst failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(BenchFile())));
}

BENCHMARK(BM_ComputeFileDigest)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ComputeFileFingerprint)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpensslDgstMd5)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove(BenchFile());
    return 0;
}
