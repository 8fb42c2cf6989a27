// Units of the stand-in platform service: form parsing, check values, machine credentials, the
// build pipeline.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "platform/BuildPipeline.h"
#include "platform/DesCheck.h"
#include "platform/FormBody.h"
#include "platform/MachineCredential.h"

namespace orlo::devserver {
namespace {

// ParseFormBody keeps each field's raw text alongside its decoded value, in body order. A "+"
// decodes to a space.
TEST(FormBodyTest, KeepsRawAndDecodedValuesInOrder) {
    const auto fields = ParseFormBody("jsondata=%7b%22a%22%3a+1%7d&checkdata=AB12&empty=");
    ASSERT_TRUE(fields);
    ASSERT_EQ(fields->size(), 3u);
    EXPECT_EQ((*fields)[0].name, "jsondata");
    EXPECT_EQ((*fields)[0].rawValue, "%7b%22a%22%3a+1%7d");
    EXPECT_EQ((*fields)[0].decodedValue, "{\"a\": 1}");
    EXPECT_EQ(FindField(*fields, "checkdata")->decodedValue, "AB12");
    EXPECT_EQ(FindField(*fields, "empty")->decodedValue, "");
    // FindField matches names case-sensitively and returns nullptr when the name is absent.
    EXPECT_EQ(FindField(*fields, "CheckData"), nullptr);
}

TEST(FormBodyTest, RefusesMalformedFormsButSkipsEmptyPairs) {
    // Refused bodies: a pair without "=", truncated or non-hex escapes, a repeated name, and a
    // final name with no "=".
    for (const char* body : {"novalue", "a=%", "a=%4", "a=%g1", "a=1&a=2", "a=1&b"}) {
        EXPECT_FALSE(ParseFormBody(body).has_value()) << body;
    }
    // Empty pairs from "&&" and the trailing "&" are skipped, leaving two fields.
    const auto fields = ParseFormBody("a=1&&b=2&");
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->size(), 2u);
}

TEST(DesCheckTest, DecryptsWhatItEncryptsAndRefusesBrokenCipherText) {
    EXPECT_EQ(DesEncryptToHex(""), "7A2D47572763C5B1");  // independent known answer
    EXPECT_EQ(DesDecryptFromHex(DesEncryptToHex("{\"mac\":\"AB\"}")), "{\"mac\":\"AB\"}");
    // Decryption accepts lowercase hex, although CheckValueMatches does not.
    EXPECT_EQ(DesDecryptFromHex("7a2d47572763c5b1"), "");
    // Empty, short and non-hex input are each refused, as is one block that does not decrypt to
    // valid text.
    for (const char* broken : {"", "7A2D", "ZZ2D47572763C5B1", "0000000000000000"}) {
        EXPECT_EQ(DesDecryptFromHex(broken), std::nullopt) << broken;
    }
    // Clients write uppercase hex; anything else is not their check value.
    EXPECT_TRUE(CheckValueMatches("", "7A2D47572763C5B1"));
    EXPECT_FALSE(CheckValueMatches("", "7a2d47572763c5b1"));
    EXPECT_FALSE(CheckValueMatches("x", "7A2D47572763C5B1"));
    // An empty check value never matches.
    EXPECT_FALSE(CheckValueMatches("", ""));
}

TEST(MachineCredentialTest, TakesOnlyUppercaseHexCredentialsOfUppercaseAddresses) {
    // ParseMachineCredential returns the address inside the credential. An empty address is
    // accepted.
    EXPECT_EQ(ParseMachineCredential(DesEncryptToHex(R"({"mac":"00155D0A1B2C"})")), "00155D0A1B2C");
    EXPECT_EQ(ParseMachineCredential(DesEncryptToHex(R"({"mac":""})")), "");
    std::string lowercase = DesEncryptToHex(R"({"mac":"00155D0A1B2C"})");
    for (auto& c : lowercase)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Refused credentials: lowercase hex, a lowercase address, an 11-digit address, an extra
    // member, a non-string address, 200000 nested brackets, and an empty credential.
    const std::string refused[] = {
        lowercase,
        DesEncryptToHex(R"({"mac":"00155d0a1b2c"})"),
        DesEncryptToHex(R"({"mac":"00155D0A1B2"})"),
        DesEncryptToHex(R"({"mac":"00155D0A1B2C","ip":"10.0.0.1"})"),
        DesEncryptToHex(R"({"mac":1})"),
        DesEncryptToHex(std::string(200000, '[')),
        "",
    };
    for (const auto& credential : refused)
        EXPECT_EQ(ParseMachineCredential(credential), std::nullopt) << credential.substr(0, 64);
}

// With a 2 s step, the state is the number of whole steps elapsed, and time before the start
// counts as 0. Success jumps to 100 at 16 s (step 8). Failure shows 4 at 8 s, then stops at 102
// from 10 s onward.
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
    // A zero step gives the final state at once.
    EXPECT_EQ(BuildPipeline{0}.StateAfter(0, BuildOutcome::Success), 100);
}

}  // namespace
}  // namespace orlo::devserver
