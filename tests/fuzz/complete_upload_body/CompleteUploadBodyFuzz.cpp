// CompleteMultipartUpload bodies as a hostile client may post them to the stand-in store.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "storage/CompleteUploadBody.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orlo::devserver::ParseCompleteUploadBody(
        std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
