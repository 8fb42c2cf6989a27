// Storage service result and error documents as a hostile or broken server may send them, each
// read by every document reader of the client.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "oss/error/StorageError.h"
#include "oss/error/TransportError.h"
#include "oss/model/CompleteMultipartUploadResult.h"
#include "oss/model/InitiateMultipartUploadResult.h"
#include "oss/model/ListPartsResult.h"
#include "oss/utils/Utils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace CloudStorage::OSS;
    const std::string document(reinterpret_cast<const char*>(data), size);
    InitiateMultipartUploadResult::Parse(document);
    ListPartsResult::Parse(document);
    CompleteMultipartUploadResult::FromResponse({{"ETag", "\"E\""}},
                                                std::make_shared<std::stringstream>(document));
    for (const std::int32_t status : {403, 500}) {
        StorageErrorFromTransport(TransportError{.status = status,
                                                 .code = "ServerError:" + std::to_string(status),
                                                 .message = document,
                                                 .headers = {}});
    }
    ParseIsoTime(document);  // the "ServerTime" of a clock-skew error
    return 0;
}
