// The digest's reading of a package file against `openssl dgst -md5` of the same file, side by
// side in one run: ComputeFileDigest (MD5 alone), ComputeFileFingerprint (MD5 and CRC-64 in one
// pass, what preparing a package reads) and the openssl command, each with its user and system
// CPU time per reading (counters user_s and sys_s).
//   random/...:      a file of random bytes in the page cache (1 GiB, ORLO_BENCH_DIGEST_MIB)
//   sparse/...:      a sparse file, all one hole (4 GiB, ORLO_BENCH_SPARSE_MIB), in the page cache
//   sparse-cold/...: the same, dropped from the page cache before each reading: the kernel then
//                    fills the page cache with zeroed pages as it reads, for every reader alike
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "upload/job/FileDigest.h"

namespace {

namespace fs = std::filesystem;

std::uint64_t MebibytesFrom(const char* variable, std::uint64_t fallback) {
    const char* value = std::getenv(variable);
    return (value ? std::strtoull(value, nullptr, 10) : fallback) << 20;
}

fs::path RandomFilePath() {
    return fs::temp_directory_path() / "orlo-digest-bench.bin";
}

fs::path SparseFilePath() {
    return fs::temp_directory_path() / "orlo-digest-bench-sparse.bin";
}

const fs::path& RandomFile() {
    static const fs::path path = [] {
        const std::uint64_t size = MebibytesFrom("ORLO_BENCH_DIGEST_MIB", 1024);
        auto file = RandomFilePath();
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

const fs::path& SparseFile() {
    static const fs::path path = [] {
        auto file = SparseFilePath();
        std::ofstream{file, std::ios::binary | std::ios::trunc};
        fs::resize_file(file, MebibytesFrom("ORLO_BENCH_SPARSE_MIB", 4096));
        return file;
    }();
    return path;
}

void DropFromPageCache(const fs::path& file) {
    const int descriptor = ::open(file.c_str(), O_RDONLY);
    if (descriptor >= 0) {
        ::fdatasync(descriptor);
        ::posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED);
        ::close(descriptor);
    }
}

enum class Reader { Digest, Fingerprint, OpensslDgst };

bool Read(Reader reader, const fs::path& file) {
    switch (reader) {
        case Reader::Digest:
            return !orlo::upload::ComputeFileDigest(file.string()).empty();
        case Reader::Fingerprint:
            return orlo::upload::ComputeFileFingerprint(file.string()).has_value();
        case Reader::OpensslDgst:
            break;
    }
    const std::string command = "openssl dgst -md5 '" + file.string() + "' > /dev/null";
    return std::system(command.c_str()) == 0;
}

// User and system CPU seconds of this process, or of its children for the openssl command.
std::pair<double, double> CpuSeconds(Reader reader) {
    rusage usage{};
    ::getrusage(reader == Reader::OpensslDgst ? RUSAGE_CHILDREN : RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

void BM_Read(benchmark::State& state, Reader reader, const fs::path& (*file)(), bool cold) {
    const fs::path& path = file();
    if (!cold)
        Read(reader, path);  // into the page cache
    double user = 0;
    double system = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            DropFromPageCache(path);
            state.ResumeTiming();
        }
        const auto before = CpuSeconds(reader);
        if (!Read(reader, path))
            state.SkipWithError("the reading failed");
        const auto after = CpuSeconds(reader);
        user += after.first - before.first;
        system += after.second - before.second;
    }
    state.counters["user_s"] = benchmark::Counter(user, benchmark::Counter::kAvgIterations);
    state.counters["sys_s"] = benchmark::Counter(system, benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(fs::file_size(path)));
}

void Register(const char* name, Reader reader, const fs::path& (*file)(), bool cold,
              int iterations) {
    benchmark::RegisterBenchmark(name, BM_Read, reader, file, cold)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(iterations);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Register("random/ComputeFileDigest", Reader::Digest, RandomFile, false, 3);
    Register("random/ComputeFileFingerprint", Reader::Fingerprint, RandomFile, false, 3);
    Register("random/OpensslDgstMd5", Reader::OpensslDgst, RandomFile, false, 3);
    Register("sparse/ComputeFileDigest", Reader::Digest, SparseFile, false, 1);
    Register("sparse/ComputeFileFingerprint", Reader::Fingerprint, SparseFile, false, 1);
    Register("sparse/OpensslDgstMd5", Reader::OpensslDgst, SparseFile, false, 1);
    Register("sparse-cold/ComputeFileFingerprint", Reader::Fingerprint, SparseFile, true, 1);
    Register("sparse-cold/OpensslDgstMd5", Reader::OpensslDgst, SparseFile, true, 1);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove(RandomFilePath(), ignored);
    fs::remove(SparseFilePath(), ignored);
    return 0;
}
