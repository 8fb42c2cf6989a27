#include "platform/PackageFileChecks.h"

#include <cstdio>
#include <exception>

#include <sys/resource.h>
#include <unistd.h>

namespace orlo::devserver {
namespace {

constexpr int kLowestPriority = 19;

}  // namespace

PackageFileChecks::PackageFileChecks(Catalogue& catalogue, PackageObjects& objects)
    : catalogue_(catalogue),
      objects_(objects),
      thread_([this](std::stop_token stop) { Run(stop); }) {}

PackageFileChecks::~PackageFileChecks() {
    thread_.request_stop();
}

void PackageFileChecks::Check(std::int32_t packageId, std::string bucket, std::string key,
                              std::string md5) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({packageId, std::move(bucket), std::move(key), std::move(md5)});
    }
    pending_.notify_one();
}

void PackageFileChecks::Run(std::stop_token stop) {
    // Reading a large file takes a while; it must not slow the uploads that go on meanwhile
    // (benchmarks run them on the same cores).
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kLowestPriority);
    for (;;) {
        Pending check;
        {
            std::unique_lock lock(mutex_);
            if (!pending_.wait(lock, stop, [this] { return !queue_.empty(); }))
                return;
            check = std::move(queue_.front());
            queue_.pop_front();
        }
        const auto md5 = objects_.ContentMd5Hex(check.bucket, check.key, stop);
        if (stop.stop_requested())
            return;
        try {
            // Compared as registered: the digest is uppercase hex.
            catalogue_.FinishFileCheck(check.packageId, md5 && *md5 == check.md5);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "orlo-devserver platform: file check: %s\n", error.what());
        }
    }
}

}  // namespace orlo::devserver
