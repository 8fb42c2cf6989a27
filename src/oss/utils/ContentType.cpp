// MIME type of an object from the extension of its key.

#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "oss/utils/Utils.h"

namespace CloudStorage::OSS {
namespace {

// Returned whenever neither of the last two extensions is known, including keys with no dot at
// all.
constexpr std::string_view kDefaultContentType = "application/octet-stream";

using ContentTypeTable = std::unordered_map<std::string_view, std::string_view>;

// 99 lower-case extensions.
const ContentTypeTable& Table() {
    // Built once on first use; initialisation of a function-local static is thread-safe, so
    // concurrent first lookups share one table.
    static const ContentTypeTable table = [] {
        // Several extensions share one type, and some, such as "bin", map to the same value as the
        // default.
        constexpr std::pair<std::string_view, std::string_view> kEntries[] = {
            {"html", "text/html"},
            {"htm", "text/html"},
            {"shtml", "text/html"},
            {"css", "text/css"},
            {"xml", "text/xml"},
            {"gif", "image/gif"},
            {"jpeg", "image/jpeg"},
            {"jpg", "image/jpeg"},
            {"js", "application/x-javascript"},
            {"atom", "application/atom+xml"},
            {"rss", "application/rss+xml"},
            {"mml", "text/mathml"},
            {"txt", "text/plain"},
            {"jad", "text/vnd.sun.j2me.app-descriptor"},
            {"wml", "text/vnd.wap.wml"},
            {"htc", "text/x-component"},
            {"png", "image/png"},
            {"tif", "image/tiff"},
            {"tiff", "image/tiff"},
            {"wbmp", "image/vnd.wap.wbmp"},
            {"ico", "image/x-icon"},
            {"jng", "image/x-jng"},
            {"bmp", "image/x-ms-bmp"},
            {"svg", "image/svg+xml"},
            {"svgz", "image/svg+xml"},
            {"webp", "image/webp"},
            {"jar", "application/java-archive"},
            {"war", "application/java-archive"},
            {"ear", "application/java-archive"},
            {"hqx", "application/mac-binhex40"},
            // Keyed without a trailing space, so keys ending in ".doc" find it.
            {"doc", "application/msword"},
            {"pdf", "application/pdf"},
            {"ps", "application/postscript"},
            {"eps", "application/postscript"},
            {"ai", "application/postscript"},
            {"rtf", "application/rtf"},
            {"xls", "application/vnd.ms-excel"},
            {"ppt", "application/vnd.ms-powerpoint"},
            {"wmlc", "application/vnd.wap.wmlc"},
            {"kml", "application/vnd.google-earth.kml+xml"},
            {"kmz", "application/vnd.google-earth.kmz"},
            {"7z", "application/x-7z-compressed"},
            {"cco", "application/x-cocoa"},
            {"jardiff", "application/x-java-archive-diff"},
            {"jnlp", "application/x-java-jnlp-file"},
            {"run", "application/x-makeself"},
            {"pl", "application/x-perl"},
            {"pm", "application/x-perl"},
            {"prc", "application/x-pilot"},
            {"pdb", "application/x-pilot"},
            {"rar", "application/x-rar-compressed"},
            {"rpm", "application/x-redhat-package-manager"},
            {"sea", "application/x-sea"},
            {"swf", "application/x-shockwave-flash"},
            {"sit", "application/x-stuffit"},
            {"tcl", "application/x-tcl"},
            {"tk", "application/x-tcl"},
            {"der", "application/x-x509-ca-cert"},
            {"pem", "application/x-x509-ca-cert"},
            {"crt", "application/x-x509-ca-cert"},
            {"xpi", "application/x-xpinstall"},
            {"xhtml", "application/xhtml+xml"},
            {"zip", "application/zip"},
            {"wgz", "application/x-nokia-widget"},
            {"bin", "application/octet-stream"},
            {"exe", "application/octet-stream"},
            {"dll", "application/octet-stream"},
            {"deb", "application/octet-stream"},
            {"dmg", "application/octet-stream"},
            {"eot", "application/octet-stream"},
            {"iso", "application/octet-stream"},
            {"img", "application/octet-stream"},
            {"msi", "application/octet-stream"},
            {"msp", "application/octet-stream"},
            {"msm", "application/octet-stream"},
            {"mid", "audio/midi"},
            {"midi", "audio/midi"},
            {"kar", "audio/midi"},
            {"mp3", "audio/mpeg"},
            {"ogg", "audio/ogg"},
            {"m4a", "audio/x-m4a"},
            {"ra", "audio/x-realaudio"},
            {"3gpp", "video/3gpp"},
            {"3gp", "video/3gpp"},
            {"mp4", "video/mp4"},
            {"mpeg", "video/mpeg"},
            {"mpg", "video/mpeg"},
            {"mov", "video/quicktime"},
            {"webm", "video/webm"},
            {"flv", "video/x-flv"},
            {"m4v", "video/x-m4v"},
            {"mng", "video/x-mng"},
            {"asx", "video/x-ms-asf"},
            {"asf", "video/x-ms-asf"},
            {"wmv", "video/x-ms-wmv"},
            {"avi", "video/x-msvideo"},
            {"ts", "video/MP2T"},
            {"m3u8", "application/x-mpegURL"},
            {"apk", "application/vnd.android.package-archive"},
        };
        // Counts array entries, not map entries: adding an extension means changing this number,
        // and a repeated extension would still pass while the map ends up smaller.
        static_assert(std::size(kEntries) == 99);
        // Copies the pairs into a hash map; the views point at string literals, so they stay valid
        // for the life of the program.
        return ContentTypeTable(std::begin(kEntries), std::end(kEntries));
    }();
    return table;
}

// Returns a view into the static table, or empty for an unknown extension.
std::optional<std::string_view> Lookup(std::string_view extension) {
    const ContentTypeTable& table = Table();
    // Only the looked-up extension is lower-cased, so "PNG" and "Png" both find image/png, while
    // the table keys themselves must be lower case.
    const auto found = table.find(ToLower(extension));
    if (found == table.end()) {
        return std::nullopt;
    }
    return found->second;
}

}  // namespace

// "game.zip.part" falls back to its second extension.
std::string ContentTypeForKey(std::string_view key) {
    // Only dots are searched, so in "dir.v2/readme" the text after the last dot is "v2/readme",
    // which finds nothing.
    const std::size_t lastDot = key.rfind('.');
    if (lastDot == std::string_view::npos) {
        return std::string(kDefaultContentType);
    }
    // A trailing dot gives an empty extension, which is not in the table.
    if (const auto type = Lookup(key.substr(lastDot + 1))) {
        return std::string(*type);
    }
    // Guards lastDot - 1: in ".part" the dot sits at 0, so there is no earlier text to search and
    // the default is returned.
    if (lastDot > 0) {
        // Searches strictly before the last dot; in "a..b" the previous dot is adjacent, so the
        // second extension is empty.
        const std::size_t previousDot = key.rfind('.', lastDot - 1);
        if (previousDot != std::string_view::npos) {
            // For "game.zip.part" the dots are at 4 and 8, giving the 3 characters "zip" from
            // position 5.
            const std::string_view second = key.substr(previousDot + 1, lastDot - previousDot - 1);
            if (const auto type = Lookup(second)) {
                return std::string(*type);
            }
        }
    }
    // At most two extensions are tried: "a.zip.x.y" looks up only "y" and "x" and falls back here.
    return std::string(kDefaultContentType);
}

}  // namespace CloudStorage::OSS
