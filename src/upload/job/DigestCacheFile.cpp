/*
 * Converts a list of digest cache entries to the text of the cache file and back.
 * FormatDigestCache writes the header, then one space-separated line per entry with the escaped
 * path last, then a check line holding the CRC-64 of every byte before it. ParseDigestCache checks
 * the header, the final newline and that CRC before it reads any entry line. One malformed line
 * makes the whole text unusable. EscapedPath and UnescapedPath must stay exact inverses of each
 * other.
 */
#include "upload/job/DigestCacheFile.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>

#include "crc64/Crc64.h"

namespace orlo::upload {
namespace {

constexpr std::string_view kHeader = "orlo-devtool digest cache 1\n";
constexpr std::string_view kCheck = "check ";

// Always 16 lower-case hex digits with leading zeros: 0x1F becomes 000000000000001f. The parser
// demands 16 digits and accepts either case.
std::string Hex16(std::uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

// Only the backslash and the two line-break characters are escaped, so a path never splits its
// line, and spaces in it need nothing because the path is the last field.
std::string EscapedPath(std::string_view path) {
    std::string text;
    text.reserve(path.size());
    for (const char character : path) {
        switch (character) {
            case '\\':
                text += "\\\\";
                break;
            case '\n':
                text += "\\n";
                break;
            case '\r':
                text += "\\r";
                break;
            default:
                text += character;
        }
    }
    return text;
}

// A lone trailing backslash, or any escape other than \\, \n and \r, makes the path unreadable,
// and with it the whole file.
std::optional<std::string> UnescapedPath(std::string_view text) {
    std::string path;
    path.reserve(text.size());
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (text[index] != '\\') {
            path += text[index];
            continue;
        }
        if (++index == text.size())
            return std::nullopt;
        switch (text[index]) {
            case '\\':
                path += '\\';
                break;
            case 'n':
                path += '\n';
                break;
            case 'r':
                path += '\r';
                break;
            default:
                return std::nullopt;
        }
    }
    return path;
}

// Reads one field up to the next space (or the end) from `line` and consumes it.
std::string_view NextField(std::string_view& line) {
    const std::size_t space = line.find(' ');
    const std::string_view field = line.substr(0, space);
    // With no space left, the whole rest is the field and the line becomes empty, so every later
    // field reads as empty and fails ParseNumber.
    line.remove_prefix(space == std::string_view::npos ? line.size() : space + 1);
    return field;
}

template <typename Number>
bool ParseNumber(std::string_view field, Number& value, int base = 10) {
    if (field.empty())
        return false;
    const auto [end, error] =
        std::from_chars(field.data(), field.data() + field.size(), value, base);
    // Every character of the field must be consumed: "12x" stops at x and is rejected.
    return error == std::errc() && end == field.data() + field.size();
}

bool IsUpperHexDigest(std::string_view text) {
    if (text.size() != 32)
        return false;
    for (const char character : text) {
        if (!((character >= '0' && character <= '9') || (character >= 'A' && character <= 'F')))
            return false;
    }
    return true;
}

// The fields are read in the order FormatDigestCache writes them; whatever remains after the
// seventh field is the escaped path, which must not be empty.
std::optional<DigestCacheEntry> ParseEntry(std::string_view line) {
    DigestCacheEntry entry;
    entry.md5 = std::string(NextField(line));
    platform::FileIdentity& identity = entry.identity;
    const std::string_view crc = NextField(line);
    if (!IsUpperHexDigest(entry.md5) || crc.size() != 16 || !ParseNumber(crc, entry.crc64, 16) ||
        !ParseNumber(NextField(line), identity.device) ||
        !ParseNumber(NextField(line), identity.fileId) ||
        !ParseNumber(NextField(line), identity.size) ||
        !ParseNumber(NextField(line), identity.modifiedNs) ||
        !ParseNumber(NextField(line), identity.changedNs)) {
        return std::nullopt;
    }
    std::optional<std::string> path = UnescapedPath(line);
    if (!path || path->empty())
        return std::nullopt;
    entry.path = std::move(*path);
    return entry;
}

}  // namespace

std::string FormatDigestCache(const std::vector<DigestCacheEntry>& entries) {
    std::string text(kHeader);
    for (const DigestCacheEntry& entry : entries) {
        const platform::FileIdentity& identity = entry.identity;
        text += entry.md5 + ' ' + Hex16(entry.crc64) + ' ' + std::to_string(identity.device) + ' ' +
                std::to_string(identity.fileId) + ' ' + std::to_string(identity.size) + ' ' +
                std::to_string(identity.modifiedNs) + ' ' + std::to_string(identity.changedNs) +
                ' ' + EscapedPath(entry.path) + '\n';
    }
    text += std::string(kCheck) + Hex16(crc64::Crc64Update(0, text.data(), text.size())) + '\n';
    return text;
}

std::optional<std::vector<DigestCacheEntry>> ParseDigestCache(std::string_view text) {
    if (!text.starts_with(kHeader) || !text.ends_with('\n'))
        return std::nullopt;
    // The check line is the last one.
    const std::size_t checkStart = text.rfind('\n', text.size() - 2) + 1;
    std::string_view checkLine = text.substr(checkStart, text.size() - 1 - checkStart);
    std::uint64_t check = 0;
    // checkStart is found by searching back from size - 2, which skips the final newline. With no
    // earlier newline, npos + 1 wraps to 0. That value, like a check line that would start inside
    // the header, lies below kHeader.size() and is rejected.
    if (checkStart < kHeader.size() || !checkLine.starts_with(kCheck))
        return std::nullopt;
    checkLine.remove_prefix(kCheck.size());
    // The CRC is summed over every byte before the check line, header included, which is the same
    // range FormatDigestCache sums.
    if (checkLine.size() != 16 || !ParseNumber(checkLine, check, 16) ||
        check != crc64::Crc64Update(0, text.data(), checkStart)) {
        return std::nullopt;
    }

    std::vector<DigestCacheEntry> entries;
    std::string_view lines = text.substr(kHeader.size(), checkStart - kHeader.size());
    while (!lines.empty()) {
        const std::size_t end = lines.find('\n');
        if (end == std::string_view::npos)
            return std::nullopt;
        // A single unreadable entry line rejects the whole file rather than just that entry.
        std::optional<DigestCacheEntry> entry = ParseEntry(lines.substr(0, end));
        if (!entry)
            return std::nullopt;
        entries.push_back(std::move(*entry));
        lines.remove_prefix(end + 1);
    }
    return entries;
}

}  // namespace orlo::upload
