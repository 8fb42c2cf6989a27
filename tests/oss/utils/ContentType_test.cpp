/*
 * Checks ContentTypeForKey, which picks a MIME type from the key's extension, ignoring case, and
 * falls back to application/octet-stream.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "oss/utils/Utils.h"

namespace CloudStorage::OSS {
namespace {

TEST(ContentTypeForKey, Cases) {
    // A known type can also come from the second-to-last extension, as in "game.zip.part"; a dot
    // inside a directory name gives no extension, ".zip" alone counts, and a trailing dot is
    // passed over.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"123/app/123_ABC.zip", "application/zip"},
        {"game.ZIP", "application/zip"},
        {"game.zip.part", "application/zip"},  // second extension
        {"game.part.zip", "application/zip"},
        {"game.tar.gz", "application/octet-stream"},
        {"noextension", "application/octet-stream"},
        {"", "application/octet-stream"},
        {"notes.doc", "application/msword"},
        {"Photo.JPG", "image/jpeg"},
        {"clip.ts", "video/MP2T"},
        {"list.m3u8", "application/x-mpegURL"},
        {"app.apk", "application/vnd.android.package-archive"},
        {"archive.7z", "application/x-7z-compressed"},
        {".zip", "application/zip"},
        {"trailing.zip.", "application/zip"},
        {"dir.v1/file", "application/octet-stream"},
    };
    for (const auto& [key, expected] : cases) {
        EXPECT_EQ(ContentTypeForKey(key), expected) << key;
    }
}

}  // namespace
}  // namespace CloudStorage::OSS
