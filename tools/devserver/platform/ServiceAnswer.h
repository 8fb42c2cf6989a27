#pragma once

#include <functional>
#include <string>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "platform/ResultCode.h"

namespace orlo::devserver {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// The body of an answer: {"resultCode":code,"result":...}.
struct ServiceAnswer {
    int resultCode = kSucceeded;
    std::string body;
};

// A success whose "result" is written by `writeResult`.
ServiceAnswer Succeed(const std::function<void(JsonWriter&)>& writeResult);
// A refusal whose "result" is `message`.
ServiceAnswer Refuse(int resultCode, const std::string& message);

}  // namespace orlo::devserver
