// Reading the game, package, version and session records from service JSON.
#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include "service/AppInformation.h"
#include "service/DeveloperSession.h"
#include "service/PackageInformation.h"
#include "service/VersionInformation.h"

namespace orlo::service {
namespace {

// Parses test JSON, flags any parse error, and returns the document by value.
rapidjson::Document Parse(const char* json) {
    rapidjson::Document document;
    document.Parse(json);
    EXPECT_FALSE(document.HasParseError()) << json;
    return document;
}

TEST(AppInformationTest, ReadsIdAndNameAndToleratesOtherShapes) {
    const auto games = Parse(R"([{"GameId":7,"GameName":"A"},5,{"GameId":"12"},
                                 {"GameId":4294967297,"GameName":"星海"}])");
    // Non-objects give id 0 and an empty name, a numeric string id is converted, and 4294967297
    // (2^32 + 1) keeps only its low 32 bits, giving 1.
    EXPECT_EQ(ReadAppInformation(games[0]).gameId, 7);
    EXPECT_EQ(ReadAppInformation(games[0]).gameName, "A");
    EXPECT_EQ(ReadAppInformation(games[1]).gameId, 0);
    EXPECT_EQ(ReadAppInformation(games[1]).gameName, "");
    EXPECT_EQ(ReadAppInformation(games[2]).gameId, 12);
    EXPECT_EQ(ReadAppInformation(games[3]).gameId, 1);  // low 32 bits
}

TEST(PackageInformationTest, ReadsEveryMember) {
    const auto package = ReadPackageInformation(Parse(
        R"({"packageId":"123","packageName":"p","md5":"ABC","size":17,"torrentFileName":"t",
            "uploadServerTime":1500000000,"packageState":100})"));
    // packageId arrives as the string "123" and is read as the number 123.
    EXPECT_EQ(package.packageId, 123);
    EXPECT_EQ(package.packageName, "p");
    EXPECT_EQ(package.md5, "ABC");
    EXPECT_EQ(package.size, 17);
    EXPECT_EQ(package.torrentFileName, "t");
    EXPECT_EQ(package.uploadTime, 1500000000);
    EXPECT_EQ(package.packageState, 100);
}

TEST(PackageInformationTest, StateComesOnlyFromIntegersAndNumericStrings) {
    // Only integers and numeric strings are taken. 2.0, true and null read as 0, like a missing
    // member, and 4294967295 wraps to -1 in the 32-bit field.
    const struct {
        const char* json;
        std::int32_t state;
    } cases[] = {
        {R"({"packageState":"2"})", 2},         {R"({"packageState":2.0})", 0},
        {R"({"packageState":4294967295})", -1}, {R"({"packageState":true})", 0},
        {R"({"packageState":null})", 0},        {R"({})", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadPackageInformation(Parse(c.json)).packageState, c.state) << c.json;
    }
}

TEST(VersionInformationTest, ReadsLenientlyAndNonObjectsGiveEmptyRecords) {
    const auto version = ReadVersionInformation(Parse(
        R"({"appVersionId":"9","appId":1001,"versionName":"1.0.3","branch":2,"packageId":5001,
            "packageSize":512,"isCurrent":1,"versionContent":"修复","versionTime":1700000000,
            "torrentUrl":"u","state":3.5})"));
    // versionId comes from appVersionId, gameId from appId and description from versionContent.
    // state 3.5 is not an integer and so reads as 0.
    EXPECT_EQ(version.versionId, 9);
    EXPECT_EQ(version.gameId, 1001);
    EXPECT_EQ(version.versionName, "1.0.3");
    EXPECT_EQ(version.branch, 2);
    EXPECT_EQ(version.packageId, 5001);
    EXPECT_EQ(version.packageSize, 512);
    EXPECT_EQ(version.isCurrent, 1);
    EXPECT_EQ(version.description, "修复");
    EXPECT_EQ(version.versionTime, 1700000000);
    EXPECT_EQ(version.torrentUrl, "u");
    EXPECT_EQ(version.state, 0);
    // A top-level array is not an object and gives versionId 0.
    EXPECT_EQ(ReadVersionInformation(Parse("[1]")).versionId, 0);
}

TEST(DeveloperSessionTest, SignInResultFillsTheRecord) {
    DeveloperSession session;
    ReadSignInResult(Parse(R"({"UserName":"demo","UserId":42,"UserNick":"N","UserHead":"h",
                              "DesUserId":"D","Token":"a b","UserNumber":"123","UserSex":1})"),
                     session);
    // No JSON member holds state; the call itself sets it to 1.
    EXPECT_EQ(session.state, 1);
    EXPECT_EQ(session.userName, "demo");
    // UserId is a JSON number but is stored as text, while UserNumber goes the other way, from
    // "123" to 123.
    EXPECT_EQ(session.userId, "42");
    EXPECT_EQ(session.userIdEncoded, "42");
    EXPECT_EQ(session.nickName, "N");
    EXPECT_EQ(session.headImage, "h");
    EXPECT_EQ(session.encryptedUserId, "D");
    EXPECT_EQ(session.token, "a b");
    // The encoded fields are form-encoded copies: "a b" becomes "a+b", while "42" is unchanged.
    EXPECT_EQ(session.tokenEncoded, "a+b");
    EXPECT_EQ(session.userNumber, 123);
}

TEST(DeveloperSessionTest, NonObjectResultStillSignsInWithEmptyFields) {
    DeveloperSession session;
    // A top-level JSON string still sets state 1, leaving userId empty and userNumber 0.
    ReadSignInResult(Parse("\"welcome\""), session);
    EXPECT_EQ(session.state, 1);
    EXPECT_EQ(session.userId, "");
    EXPECT_EQ(session.userNumber, 0);
}

}  // namespace
}  // namespace orlo::service
