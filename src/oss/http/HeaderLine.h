#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace CloudStorage::OSS {

// One "Name: value" field of a response head.
struct HeaderField {
    std::string name;
    std::string value;
};

// Reads one line of a response head as curl hands it over, line end included. The name is
// everything before the first colon; the value follows it without the blanks in front and
// without the line end (CR LF, or a bare LF from a lax server). Lines without a colon (the
// status line, the blank line that ends the head) are no field.
std::optional<HeaderField> ParseHeaderLine(std::string_view line);

}  // namespace CloudStorage::OSS
