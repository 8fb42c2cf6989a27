// Platform service answers as a hostile or broken server may send them: the dispatch, then every
// record reader over the "result" and over each element of an array result.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "service/AnswerDispatch.h"
#include "service/AppInformation.h"
#include "service/DeveloperSession.h"
#include "service/PackageInformation.h"
#include "service/VersionInformation.h"

namespace {

using orlo::service::ResponseResult;

void ReadEveryRecord(const rapidjson::Value& value) {
    orlo::service::ReadAppInformation(value);
    orlo::service::ReadPackageInformation(value);
    orlo::service::ReadVersionInformation(value);
    orlo::service::DeveloperSession session;
    orlo::service::ReadSignInResult(value, session);
}

ResponseResult ReadResult(const rapidjson::Value& result) {
    ReadEveryRecord(result);
    if (result.IsArray()) {
        for (const auto& element : result.GetArray())
            ReadEveryRecord(element);
    }
    return ResponseResult::Succeeded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const orlo::service::AnswerHandlers handlers{
        &ReadResult,
        [](std::int32_t, const rapidjson::Value& result) { return ReadResult(result); },
        [] { return ResponseResult::NoAnswer; }};
    orlo::service::DispatchAnswer(body, handlers);
    return 0;
}
