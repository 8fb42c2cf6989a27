// A response head as a hostile or broken server may send it, line by line as curl hands it over,
// into the header map and the results read from headers alone.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string_view>

#include "oss/http/HeaderLine.h"
#include "oss/http/HeaderMap.h"
#include "oss/model/CompleteMultipartUploadResult.h"
#include "oss/model/PutObjectResult.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace CloudStorage::OSS;
    std::string_view head(reinterpret_cast<const char*>(data), size);
    HeaderMap headers;
    while (!head.empty()) {
        const auto end = head.find('\n');
        const std::string_view line = head.substr(0, end == std::string_view::npos ? end : end + 1);
        head.remove_prefix(line.size());
        if (auto field = ParseHeaderLine(line))
            headers[field->name] = field->value;
    }
    PutObjectResult::FromResponse(headers);
    CompleteMultipartUploadResult::FromResponse(headers, std::make_shared<std::stringstream>());
    return 0;
}
