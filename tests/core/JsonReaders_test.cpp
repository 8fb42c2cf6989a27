/*
 * Checks the JSON readers against one parsed document that holds a member of each kind. kCoercions
 * gives, for each member name, what the string, 32-bit, 64-bit and boolean readers must return.
 * The tests use those rows both by member name on the document and on a value already found. A
 * missing member, or any member read from an array or a string, gives the empty or zero result.
 */
#include "core/JsonReaders.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace orlo::core {
namespace {

constexpr const char* kDocument = R"({
    "text": "hello",
    "textTwelve": "12",
    "textSigned": "  -7x",
    "textHuge": "99999999999",
    "textTrue": "true",
    "textWithNul": "ab\u0000cd",
    "minusFive": -5,
    "zero": 0,
    "aboveInt32": 3000000000,
    "belowInt32": -5000000000,
    "twoToThe32PlusOne": 4294967297,
    "maxUint64": 18446744073709551615,
    "double": 3.5,
    "wholeDouble": 5.0,
    "true": true,
    "false": false,
    "null": null,
    "object": {"a": 1},
    "array": [1]
})";

struct Coercion {
    const char* member;
    std::string asString;
    std::int32_t asInt;
    std::int64_t asInt64;
    bool asBool;
};

// Numbers wrap rather than clamp: 3000000000 as int32 is 3000000000 - 4294967296 = -1294967296,
// and -5000000000 + 2 * 4294967296 = 3589934592 wraps once more to -705032704. Text is read past
// leading spaces up to the first non-digit and stops at an embedded NUL, and only its int32 result
// saturates. Numbers become text only within the unsigned 32-bit range, and doubles give zero and
// empty. A boolean is true only for true or a non-zero integer, never for text.
const Coercion kCoercions[] = {
    {"missing", "", 0, 0, false},
    {"text", "hello", 0, 0, false},
    {"textTwelve", "12", 12, 12, false},
    {"textSigned", "  -7x", -7, -7, false},
    {"textHuge", "99999999999", INT32_MAX, 99999999999, false},
    {"textTrue", "true", 0, 0, false},
    {"textWithNul", "ab", 0, 0, false},
    {"minusFive", "-5", -5, -5, true},
    {"zero", "0", 0, 0, false},
    {"aboveInt32", "3000000000", -1294967296, 3000000000, true},
    {"belowInt32", "", -705032704, -5000000000, true},
    {"twoToThe32PlusOne", "", 1, 4294967297, true},
    {"maxUint64", "", -1, -1, true},
    {"double", "", 0, 0, false},
    {"wholeDouble", "", 0, 0, false},
    {"true", "", 0, 0, true},
    {"false", "", 0, 0, false},
    {"null", "", 0, 0, false},
    {"object", "", 0, 0, false},
    {"array", "", 0, 0, false},
};

class JsonReadersTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(document_.Parse(kDocument).HasParseError()); }
    rapidjson::Document document_;
};

TEST_F(JsonReadersTest, MembersAreCoercedByKind) {
    for (const Coercion& row : kCoercions) {
        SCOPED_TRACE(row.member);
        EXPECT_EQ(JsonMemberString(document_, row.member), row.asString);
        EXPECT_EQ(JsonMemberInt(document_, row.member), row.asInt);
        EXPECT_EQ(JsonMemberInt64(document_, row.member), row.asInt64);
        EXPECT_EQ(JsonMemberBool(document_, row.member), row.asBool);
    }
}

TEST_F(JsonReadersTest, ValuesInHandFollowTheSameRules) {
    for (const Coercion& row : kCoercions) {
        const auto member = document_.FindMember(row.member);
        // A missing member has no value to hand over, so its row is skipped.
        if (member == document_.MemberEnd())
            continue;
        SCOPED_TRACE(row.member);
        EXPECT_EQ(JsonValueString(member->value), row.asString);
        EXPECT_EQ(JsonValueInt64(member->value), row.asInt64);
    }
    // Array elements go through the same string coercion as members.
    EXPECT_EQ(JsonValueString(document_["array"][0]), "1");
}

TEST_F(JsonReadersTest, NonObjectsHaveNoMembers) {
    const rapidjson::Value& array = document_["array"];
    const rapidjson::Value& text = document_["text"];
    for (const rapidjson::Value* value : {&array, &text}) {
        EXPECT_EQ(JsonMemberString(*value, "text"), "");
        EXPECT_EQ(JsonMemberInt(*value, "text"), 0);
        EXPECT_EQ(JsonMemberInt64(*value, "text"), 0);
        EXPECT_FALSE(JsonMemberBool(*value, "text"));
    }
    EXPECT_EQ(JsonMemberString(document_, nullptr), "");
    EXPECT_EQ(JsonMemberInt(document_["object"], "a"), 1);
}

}  // namespace
}  // namespace orlo::core
