#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

// Small helpers shared by the storage client.
namespace CloudStorage::OSS {

// "Date" header text: "Thu, 01 Jan 1970 00:00:00 GMT".
std::string GmtDateString(std::int64_t secondsSinceEpoch);
// "2020-01-01T00:00:00.000Z" to seconds since 1970; -1 when the text does not match.
std::int64_t ParseIsoTime(const std::string& text);

std::string StorageUrlEncode(std::string_view bytes);
std::string StorageUrlDecode(std::string_view text);

std::string ToLower(std::string_view text);
std::string Trim(std::string_view text);
std::string TrimQuotes(std::string_view text);

// Two upper-case hex digits per byte.
std::string ToHex(const unsigned char* bytes, std::size_t length);
// MD5 as 32 upper-case hex digits.
std::string ComputeContentMd5Hex(std::string_view data);
// MD5 of the whole stream; the read position is restored. On a stream whose position cannot
// be read the stream's failure state is set and the result is empty.
std::string ComputeContentMd5Hex(std::istream& stream);

std::string ContentTypeForKey(std::string_view key);

}  // namespace CloudStorage::OSS
