#pragma once

#include <cstdint>
#include <string>

#include <rapidjson/document.h>

// Lenient readers of JSON members: they never fail and coerce strings and numbers.
namespace orlo::core {

std::string JsonMemberString(const rapidjson::Value& object, const char* name);
std::int32_t JsonMemberInt(const rapidjson::Value& object, const char* name);
std::int64_t JsonMemberInt64(const rapidjson::Value& object, const char* name);
bool JsonMemberBool(const rapidjson::Value& object, const char* name);

std::string JsonValueString(const rapidjson::Value& value);
std::int64_t JsonValueInt64(const rapidjson::Value& value);

}  // namespace orlo::core
