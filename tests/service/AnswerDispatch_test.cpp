/*
 * Tests DispatchAnswer, which parses an answer body and calls one of three handlers. The success
 * handler runs for resultCode 1, the failure handler for any other code, and the error handler
 * when the body is not an object holding result. HandlerLog records which handler ran, the code it
 * got and the JSON kind of result. DispatchAnswer hands back whatever that handler returned.
 */
#include "service/AnswerDispatch.h"

#include <string>

#include <gtest/gtest.h>

namespace orlo::service {
namespace {

// Records which handler ran and with what.
struct HandlerLog {
    std::string ran;
    // -999 is what the table expects whenever the failure handler did not run.
    std::int32_t code = -999;
    std::string resultKind;

    AnswerHandlers Handlers() {
        return {[this](const rapidjson::Value& result) {
                    ran = "success";
                    resultKind = KindOf(result);
                    return ResponseResult::Succeeded;
                },
                [this](std::int32_t resultCode, const rapidjson::Value& result) {
                    ran = "failure";
                    code = resultCode;
                    resultKind = KindOf(result);
                    return ResponseResult::Rejected;
                },
                [this] {
                    ran = "error";
                    return ResponseResult::NoAnswer;
                }};
    }

    static std::string KindOf(const rapidjson::Value& value) {
        if (value.IsNull())
            return "null";
        if (value.IsObject())
            return "object";
        if (value.IsArray())
            return "array";
        if (value.IsString())
            return "string";
        return "other";
    }
};

TEST(AnswerDispatchTest, RoutesEachAnswerShapeToItsHandler) {
    // From the table: a string "1" counts as code 1. A missing resultCode reaches the failure
    // handler as 0. A missing result, or text after the JSON, means error. Bytes after an embedded
    // NUL are ignored, so the 35-byte body still succeeds with result 2.
    const struct {
        std::string body;
        std::string handler;
        std::int32_t code;
        std::string resultKind;
        ResponseResult returned;
    } cases[] = {
        {"", "error", -999, "", ResponseResult::NoAnswer},
        {"<html>502</html>", "error", -999, "", ResponseResult::NoAnswer},
        {"[1,2]", "error", -999, "", ResponseResult::NoAnswer},
        {"{\"resultCode\":1}", "error", -999, "", ResponseResult::NoAnswer},
        {"{\"resultCode\":1,\"result\":[]}", "success", -999, "array", ResponseResult::Succeeded},
        {"{\"resultCode\":\"1\",\"result\":{}}", "success", -999, "object",
         ResponseResult::Succeeded},
        {"{\"resultCode\":7,\"result\":null}", "failure", 7, "null", ResponseResult::Rejected},
        {"{\"result\":\"no code\"}", "failure", 0, "string", ResponseResult::Rejected},
        {"{\"resultCode\":1,\"result\":1} trailing", "error", -999, "", ResponseResult::NoAnswer},
        {std::string("{\"resultCode\":1,\"result\":2}\0garbage", 35), "success", -999, "other",
         ResponseResult::Succeeded},
    };
    for (const auto& c : cases) {
        HandlerLog log;
        EXPECT_EQ(DispatchAnswer(c.body, log.Handlers()), c.returned) << c.body;
        EXPECT_EQ(log.ran, c.handler) << c.body;
        EXPECT_EQ(log.code, c.code) << c.body;
        EXPECT_EQ(log.resultKind, c.resultKind) << c.body;
    }
}

// Any peer on a plain-http path can send this; parsed on the call stack it overflows it.
TEST(AnswerDispatchTest, DeeplyNestedAnswerIsNoAnswerNotACrash) {
    // The two bare-array bodies go to the error handler. The object nests 500,000 arrays inside
    // result and must still reach the success handler, so deep nesting is handled rather than
    // refused.
    for (const std::string& body :
         {std::string(3'000'000, '['), std::string(1'000'000, '[') + std::string(1'000'000, ']'),
          "{\"resultCode\":1,\"result\":" + std::string(500'000, '[') + std::string(500'000, ']') +
              "}"}) {
        HandlerLog log;
        DispatchAnswer(body, log.Handlers());
        EXPECT_EQ(log.ran, body.front() == '{' ? "success" : "error");
    }
}

TEST(AnswerDispatchTest, ReturnsWhateverTheHandlerReturns) {
    // Success returns Rejected and failure returns Succeeded, so a match shows the value is passed
    // through, not derived from the code.
    AnswerHandlers handlers{
        [](const rapidjson::Value&) { return ResponseResult::Rejected; },
        [](std::int32_t, const rapidjson::Value&) { return ResponseResult::Succeeded; },
        [] { return ResponseResult::Succeeded; }};
    EXPECT_EQ(DispatchAnswer("{\"resultCode\":1,\"result\":0}", handlers),
              ResponseResult::Rejected);
    EXPECT_EQ(DispatchAnswer("{\"resultCode\":2,\"result\":0}", handlers),
              ResponseResult::Succeeded);
}

}  // namespace
}  // namespace orlo::service
