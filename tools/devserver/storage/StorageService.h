#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <httplib.h>

#include "common/KeyAuthority.h"
#include "common/PackageObjects.h"
#include "common/PlatformBucket.h"

namespace orlo::devserver {

struct StorageOptions {
    std::filesystem::path dataDirectory;
    KeyAuthority& keys;
    bool logRequests = true;
    // Long-term keys (id to secret) accepted without a security token.
    std::map<std::string, std::string> longTermKeys = {};
    // Largest single upload or part the store accepts (EntityTooLarge above).
    std::uint64_t maxObjectBytes = 5ULL << 30;
    // Smallest part allowed anywhere but last in a completed upload (EntityTooSmall below).
    std::uint64_t minPartBytes = 100 * 1024;
    // ETags are the body's MD5, as object stores usually make them; without, they come from the
    // CRC-64 and size, which spares the store an MD5 pass (benchmarks share the machine with it).
    bool contentMd5ETags = true;
    // Keep the bytes of what is uploaded; without, only sizes and checks (benchmarks only).
    bool keepBodyBytes = true;
    // Most parts in one ListParts answer; a small page makes a client page through them.
    int listPartsPageSize = 1000;
    // The buckets there are; requests never make one.
    std::vector<std::string> buckets = {kPlatformBucket};
};

// The stand-in object store: the REST operations of the upload path over files in the data
// directory, with fault injection for tests.
//
// Every request is authenticated like the real service: the "Authorization" signature is
// recomputed from the request as received, temporary keys need their "x-oss-security-token"
// and work only in their bucket under their key prefix, a "Date" that is not RFC 1123 is
// refused and one more than 15 minutes off the server clock gets RequestTimeTooSkewed, a
// "Content-MD5" must match the body, and a body framed both chunked and with a length is
// refused.
//
// Loopback-only admin routes on the same port:
//   POST /_admin/faults    add faults (JSON, see FaultInjector)    DELETE: clear them
//   GET  /_admin/requests  the requests received (JSON)            DELETE: forget them
//   PUT  /_sink/<any>      reads and drops the body, answers 200 (throughput baseline)
class StorageService {
public:
    explicit StorageService(StorageOptions options);
    ~StorageService();

    void Register(httplib::Server& server);
    // The stored objects as the platform stand-in looks at them.
    PackageObjects& Objects();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace orlo::devserver
