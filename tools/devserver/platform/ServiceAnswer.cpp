/*
 * Builds every answer body through Write, which emits {"resultCode":code,"result":...}. The
 * callback must write exactly one JSON value, because the "result" key has already been written
 * when it runs.
 */
#include "platform/ServiceAnswer.h"

namespace orlo::devserver {
namespace {

ServiceAnswer Write(int resultCode, const std::function<void(JsonWriter&)>& writeResult) {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writer.Key("resultCode");
    writer.Int(resultCode);
    writer.Key("result");
    writeResult(writer);
    writer.EndObject();
    // The text is copied out with its size, so the returned body does not depend on the local
    // buffer.
    return {resultCode, std::string(buffer.GetString(), buffer.GetSize())};
}

}  // namespace

ServiceAnswer Succeed(const std::function<void(JsonWriter&)>& writeResult) {
    return Write(kSucceeded, writeResult);
}

ServiceAnswer Refuse(int resultCode, const std::string& message) {
    return Write(resultCode, [&](JsonWriter& writer) {
        writer.String(message.c_str(), static_cast<rapidjson::SizeType>(message.size()));
    });
}

}  // namespace orlo::devserver
