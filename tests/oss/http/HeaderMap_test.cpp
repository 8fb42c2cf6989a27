/*
 * Checks that HeaderMap compares names ignoring case, both for the order it iterates in and for
 * which entry an assignment or a lookup reaches.
 */
#include "oss/http/HeaderMap.h"

#include <gtest/gtest.h>

#include <vector>

namespace CloudStorage::OSS {
namespace {

TEST(HeaderMapTest, OrdersIgnoringCaseWithPrefixesFirst) {
    HeaderMap headers;
    headers["x-oss-meta-b"] = "1";
    headers["X-OSS-Meta-A"] = "2";
    headers["x-oss-meta"] = "3";
    headers["Content-Type"] = "4";
    std::vector<std::string> names;
    for (const auto& [name, value] : headers)
        names.push_back(name);
    // Ignoring case, "c" sorts before "x", a name sorts before any longer name it is a prefix of,
    // and "-a" sorts before "-b"; each name comes back as it was written.
    EXPECT_EQ(names, (std::vector<std::string>{"Content-Type", "x-oss-meta", "X-OSS-Meta-A",
                                               "x-oss-meta-b"}));
}

TEST(HeaderMapTest, SettingANameReplacesTheEntryEqualIgnoringCase) {
    HeaderMap headers;
    headers["content-type"] = "a";
    // Assigning under a differently cased name overwrites the value already stored, so the size
    // stays 1.
    headers["Content-Type"] = "b";
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_EQ(headers.at("CONTENT-TYPE"), "b");
    EXPECT_TRUE(headers.contains("content-TYPE"));
}

}  // namespace
}  // namespace CloudStorage::OSS
