#include "service/JsonText.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

namespace orlo::service {
namespace {

TEST(JsonTextTest, EscapesWhatJsonRequiresAndKeepsEverythingElse) {
    const struct {
        std::string text;
        std::string escaped;
    } cases[] = {
        {"plain name", "plain name"},
        {"say \"hi\"", "say \\\"hi\\\""},
        {"C:\\games", "C:\\\\games"},
        {"line\nbreak\ttab", "line\\nbreak\\ttab"},
        {std::string("\x01\x1f", 2), "\\u0001\\u001f"},
        {"星海 & +%/", "星海 & +%/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JsonEscape(c.text), c.escaped) << c.text;
}

TEST(JsonTextTest, EscapedTextParsesBackToTheOriginal) {
    const std::string awkward = "a\"b\\c\x02\r\n星";
    rapidjson::Document document;
    // The escaped text is placed inside a JSON object, so a missed escape shows up as a parse
    // error.
    document.Parse(("{\"name\":\"" + JsonEscape(awkward) + "\"}").c_str());
    ASSERT_FALSE(document.HasParseError());
    EXPECT_EQ(std::string(document["name"].GetString()), awkward);
}

}  // namespace
}  // namespace orlo::service
