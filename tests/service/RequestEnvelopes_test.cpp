/*
 * A plain body is "jsondata=" followed by the form-encoded JSON (lowercase escapes, space as "+").
 * A checked body adds "checkdata" computed over that encoded text. An account body uses "JsonData"
 * and "CheckSum", with EncryptToHex applied to the raw JSON. AccountEndpoint appends a fixed path
 * to the base URL.
 */
#include "service/RequestEnvelopes.h"

#include <gtest/gtest.h>

#include "service/CheckValue.h"

namespace orlo::service {
namespace {

TEST(RequestEnvelopesTest, PlainBodyCarriesTheFormEncodedJson) {
    EXPECT_EQ(MakePlainBody("{\"token\":\"a b\"}"), "jsondata=%7b%22token%22%3a%22a+b%22%7d");
}

TEST(RequestEnvelopesTest, CheckedBodyChecksTheEncodedText) {
    const std::string json = "{\"appId\":12, \"packageId\":34,\"token\":\"abc\"}";
    const std::string encoded =
        "%7b%22appId%22%3a12%2c+%22packageId%22%3a34%2c%22token%22%3a%22abc%22%7d";
    EXPECT_EQ(MakeCheckedBody(json),
              "jsondata=" + encoded +
                  "&checkdata=6C6EE5F0B306B27CFF83540FD00821D1BA4313CC6636FE2299353A173A0314AE"
                  "89489C84AD33A46BA1BC2B4CF65DDB557348AB86FCF49213CC7A8734BE17F000A34EF0B94380"
                  "1771E45CF48AC4810744");
}

TEST(RequestEnvelopesTest, AccountBodyEncodesTheJsonButChecksItRaw) {
    const std::string json = "{\"UserName\":\"a&b+c%d e\"}";
    const std::string body = MakeAccountBody(json);
    // "&", "+", "%" and the space are escaped in JsonData, but the checksum is taken over the
    // unescaped JSON.
    EXPECT_EQ(body, "JsonData=%7b%22UserName%22%3a%22a%26b%2bc%25d+e%22%7d&CheckSum=" +
                        EncryptToHex(json));
}

TEST(RequestEnvelopesTest, AccountEndpointIsFixedUnderTheBaseUrl) {
    EXPECT_EQ(AccountEndpoint("http://127.0.0.1:8710"), "http://127.0.0.1:8710/Handler/Data.ashx");
}

}  // namespace
}  // namespace orlo::service
