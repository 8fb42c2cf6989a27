// The digest cache file as whatever lies in the cache folder: a text that reads as entries must
// be written back to the same text, and read back to the same entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "upload/job/DigestCacheFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto entries = orlo::upload::ParseDigestCache(text);
    if (!entries)
        return 0;
    const auto reread = orlo::upload::ParseDigestCache(orlo::upload::FormatDigestCache(*entries));
    if (!reread || *reread != *entries)
        std::abort();
    return 0;
}
