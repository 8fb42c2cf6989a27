/*
 * Checks that RequestUrl::Parse splits a URL into scheme, user info, host, port, path, query and
 * fragment, and that ToString writes those parts back; the table shows what a URL with some parts
 * missing becomes.
 */
#include "oss/http/RequestUrl.h"

#include <gtest/gtest.h>

namespace CloudStorage::OSS {
namespace {

TEST(RequestUrlTest, ParsesEveryPartAndWritesThemBack) {
    const RequestUrl url = RequestUrl::Parse("https://user:pw@host.example:8443/a/b?x=1&y#frag");
    EXPECT_EQ(url.Scheme(), "https");
    EXPECT_EQ(url.UserInfo(), "user:pw");
    EXPECT_EQ(url.Host(), "host.example");
    EXPECT_EQ(url.Port(), 8443);
    EXPECT_EQ(url.Path(), "/a/b");
    EXPECT_EQ(url.Query(), "x=1&y");
    EXPECT_EQ(url.Fragment(), "frag");
    // A full URL comes back unchanged, so ToString restores each separator ("://", "@", ":", "?",
    // "#") around the parts that are present.
    EXPECT_EQ(url.ToString(), "https://user:pw@host.example:8443/a/b?x=1&y#frag");
}

TEST(RequestUrlTest, MissingPartsStayEmpty) {
    const struct {
        const char* text;
        const char* scheme;
        const char* host;
        int port;
        const char* path;
        const char* written;
    } cases[] = {
        {"oss.example.com", "", "oss.example.com", -1, "/", "oss.example.com/"},
        {"10.0.0.1:8080", "", "10.0.0.1", 8080, "/", "10.0.0.1:8080/"},
        {"http://h", "http", "h", -1, "/", "http://h/"},
        {"http://h?q", "http", "h", -1, "/", "http://h/?q"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const RequestUrl url = RequestUrl::Parse(c.text);
        EXPECT_EQ(url.Scheme(), c.scheme);
        EXPECT_EQ(url.Host(), c.host);
        EXPECT_EQ(url.Port(), c.port);
        EXPECT_EQ(url.Path(), c.path);
        EXPECT_EQ(url.ToString(), c.written);
    }
}

}  // namespace
}  // namespace CloudStorage::OSS
