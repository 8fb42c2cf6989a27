/*
 * MakePasswordCredential replaces input shorter than 32 bytes with its lowercase hex MD5 (32
 * characters) and passes input of 32 bytes or more through unchanged, so a digest is not hashed
 * again. The UTF-16 overload trims outer spaces first. TrimSpaces removes spaces only, so tabs at
 * either end stop it.
 */
#include "service/PasswordCredential.h"

#include <gtest/gtest.h>

namespace orlo::service {
namespace {

TEST(PasswordCredentialTest, ShortPasswordsAreSentAsTheirLowercaseMd5) {
    EXPECT_EQ(MakePasswordCredential(std::string_view("demo1234")),
              "6e9bece1914809fb8493146417e722f6");
    EXPECT_EQ(MakePasswordCredential(std::string_view("abc")), "9098b617171e5464c43a69093fed6963");
    // 31 bytes, one below the threshold, so it is still hashed.
    const std::string thirtyOne(31, 'p');
    EXPECT_EQ(MakePasswordCredential(std::string_view(thirtyOne)).size(), 32u);
    EXPECT_NE(MakePasswordCredential(std::string_view(thirtyOne)), thirtyOne);
}

TEST(PasswordCredentialTest, ThirtyTwoBytesOrMoreAreSentUnchanged) {
    const std::string digest = "6e9bece1914809fb8493146417e722f6";
    EXPECT_EQ(MakePasswordCredential(std::string_view(digest)), digest);
    const std::string longer(40, 'q');
    EXPECT_EQ(MakePasswordCredential(std::string_view(longer)), longer);
}

TEST(PasswordCredentialTest, TypedPasswordLosesOnlyItsOuterSpaces) {
    EXPECT_EQ(MakePasswordCredential(std::u16string_view(u"  demo1234 ")),
              "6e9bece1914809fb8493146417e722f6");
    // Tabs sit at both ends, so no space is at an end and nothing is removed.
    EXPECT_EQ(TrimSpaces(std::u16string_view(u"\t a b \t")), u"\t a b \t");
    EXPECT_EQ(TrimSpaces(std::u16string_view(u"   ")), u"");
    EXPECT_EQ(TrimSpaces(std::string_view("  name ")), "name");
}

}  // namespace
}  // namespace orlo::service
