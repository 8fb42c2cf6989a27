#pragma once

#include <cstdint>
#include <ctime>
#include <optional>

// Portable wrappers over the C library's reentrant calendar conversions.
namespace CloudStorage::OSS::detail {

// Broken-down UTC time; empty when the value cannot be represented.
std::optional<std::tm> ToUtcTime(std::int64_t secondsSinceEpoch);
// A broken-down UTC time (fields out of range are normalised) to seconds since 1970.
std::optional<std::int64_t> FromUtcTime(std::tm utc);

}  // namespace CloudStorage::OSS::detail
