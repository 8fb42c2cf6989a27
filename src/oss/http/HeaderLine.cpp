#include "oss/http/HeaderLine.h"

namespace CloudStorage::OSS {

std::optional<HeaderField> ParseHeaderLine(std::string_view line) {
    const auto colon = line.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    std::string_view value = line.substr(colon + 1);
    // Servers separate the value with one space by custom, but any amount is allowed.
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    if (const auto cr = value.rfind('\r'); cr != std::string_view::npos) {
        value = value.substr(0, cr);
    } else if (!value.empty() && value.back() == '\n') {
        value.remove_suffix(1);
    }
    return HeaderField{std::string(line.substr(0, colon)), std::string(value)};
}

}  // namespace CloudStorage::OSS
