#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "common/PackageObjects.h"
#include "platform/Catalogue.h"

namespace orlo::devserver {

// The simulated build's look at the file of a registered package: on a thread of its own, at the
// lowest priority, the MD5 of the stored object is compared with the digest the package was
// registered with, and the build of a package whose file differs fails (state 102). Thread-safe;
// the destructor stops the check in progress and drops the rest.
class PackageFileChecks {
public:
    PackageFileChecks(Catalogue& catalogue, PackageObjects& objects);
    ~PackageFileChecks();
    PackageFileChecks(const PackageFileChecks&) = delete;
    PackageFileChecks& operator=(const PackageFileChecks&) = delete;

    // `packageId` was added awaiting its file check.
    void Check(std::int32_t packageId, std::string bucket, std::string key, std::string md5);

private:
    struct Pending {
        std::int32_t packageId = 0;
        std::string bucket;
        std::string key;
        std::string md5;
    };
    void Run(std::stop_token stop);

    Catalogue& catalogue_;
    PackageObjects& objects_;
    std::mutex mutex_;
    std::condition_variable_any pending_;
    std::deque<Pending> queue_;
    std::jthread thread_;  // last: starts after, and stops before, the members it uses
};

}  // namespace orlo::devserver
