// Units of the stand-in platform service: form parsing, check values, the build pipeline.
#include <gtest/gtest.h>

#include "platform/BuildPipeline.h"
#include "platform/DesCheck.h"
#include "platform/FormBody.h"

namespace orlo::devserver {
namespace {

TEST(FormBodyTest, KeepsRawAndDecodedValuesInOrder) {
    const auto fields = ParseFormBody("jsondata=%7b%22a%22%3a+1%7d&checkdata=AB12&empty=");
    ASSERT_TRUE(fields);
    ASSERT_EQ(fields->size(), 3u);
    EXPECT_EQ((*fields)[0].name, "jsondata");
    EXPECT_EQ((*fields)[0].rawValue, "%7b%22a%22%3a+1%7d");
    EXPECT_EQ((*fields)[0].decodedValue, "{\"a\": 1}");
    EXPECT_EQ(FindField(*fields, "checkdata")->decodedValue, "AB12");
    EXPECT_EQ(FindField(*fields, "empty")->decodedValue, "");
    EXPECT_EQ(FindField(*fields, "CheckData"), nullptr);
}

TEST(FormBodyTest, RefusesMalformedFormsButSkipsEmptyPairs) {
    for (const char* body : {"novalue", "a=%", "a=%4", "a=%g1", "a=1&a=2", "a=1&b"}) {
        EXPECT_FALSE(ParseFormBody(body).has_value()) << body;
    }
    const auto fields = ParseFormBody("a=1&&b=2&");
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->size(), 2u);
}

TEST(DesCheckTest, DecryptsWhatItEncryptsAndRefusesBrokenCipherText) {
    EXPECT_EQ(DesEncryptToHex(""), "7A2D47572763C5B1");  // independent known answer
    EXPECT_EQ(DesDecryptFromHex(DesEncryptToHex("{\"mac\":\"AB\"}")), "{\"mac\":\"AB\"}");
    EXPECT_EQ(DesDecryptFromHex("7a2d47572763c5b1"), "");
    for (const char* broken : {"", "7A2D", "ZZ2D47572763C5B1", "0000000000000000"}) {
        EXPECT_EQ(DesDecryptFromHex(broken), std::nullopt) << broken;
    }
    EXPECT_TRUE(CheckValueMatches("", "7a2d47572763c5b1"));
    EXPECT_FALSE(CheckValueMatches("x", "7A2D47572763C5B1"));
    EXPECT_FALSE(CheckValueMatches("", ""));
}

TEST(BuildPipelineTest, StatesAdvanceOnePerStepAndStopAtTheEnd) {
    const BuildPipeline pipeline{2.0};
    const struct {
        double elapsed;
        BuildOutcome outcome;
        std::int32_t state;
    } cases[] = {
        {-5, BuildOutcome::Success, 0},    {0, BuildOutcome::Success, 0},
        {1.9, BuildOutcome::Success, 0},   {2, BuildOutcome::Success, 1},
        {4, BuildOutcome::Success, 2},     {6, BuildOutcome::Success, 3},
        {14, BuildOutcome::Success, 7},    {16, BuildOutcome::Success, 100},
        {1e9, BuildOutcome::Success, 100}, {8, BuildOutcome::Failure, 4},
        {10, BuildOutcome::Failure, 102},  {1e9, BuildOutcome::Failure, 102},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pipeline.StateAfter(c.elapsed, c.outcome), c.state) << c.elapsed;
    }
    EXPECT_EQ(BuildPipeline{0}.StateAfter(0, BuildOutcome::Success), 100);
}

}  // namespace
}  // namespace orlo::devserver
