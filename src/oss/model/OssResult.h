#pragma once

#include <string>

namespace CloudStorage::OSS {

// What every typed result has: whether its document was understood, and the request id.
struct OssResult {
    bool parseDone = false;
    std::string requestId;
};

}  // namespace CloudStorage::OSS
