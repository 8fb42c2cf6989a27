/*
 * Looks up a member by name, then coerces its value: strings are parsed as base-10 integers,
 * integers are narrowed or printed, and any other kind or an absent member gives 0, false or an
 * empty string. No reader throws or reports an error, so callers cannot tell a missing member from
 * one holding zero.
 */
#include "core/JsonReaders.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace orlo::core {
namespace {

// A value that is not an object has no members: every reader then gives its absent result.
const rapidjson::Value* FindMember(const rapidjson::Value& object, const char* name) {
    if (name == nullptr || !object.IsObject())
        return nullptr;
    const auto member = object.FindMember(name);
    return member == object.MemberEnd() ? nullptr : &member->value;
}

// Any integer RapidJSON holds, as its two's-complement bit pattern.
std::uint64_t IntegerBits(const rapidjson::Value& value) {
    // Callers check IsInt64 or IsUint64 first; only values above INT64_MAX take the unsigned
    // branch.
    return value.IsInt64() ? static_cast<std::uint64_t>(value.GetInt64()) : value.GetUint64();
}

// atoi saturates on overflow where the platform's C library defines it at all; strtoll makes
// that behaviour the same everywhere.
std::int32_t TextToInt(const char* text) {
    // Out-of-range text first saturates in strtoll and then clamps, e.g. "99999999999" gives
    // 2147483647; text with no leading digits gives 0.
    const long long number = std::strtoll(text, nullptr, 10);
    return static_cast<std::int32_t>(
        std::clamp<long long>(number, std::numeric_limits<std::int32_t>::min(),
                              std::numeric_limits<std::int32_t>::max()));
}

std::int64_t TextToInt64(const char* text) {
    return static_cast<std::int64_t>(std::strtoll(text, nullptr, 10));
}

std::int32_t ValueInt(const rapidjson::Value& value) {
    if (value.IsString())
        return TextToInt(value.GetString());
    if (value.IsInt64() || value.IsUint64())
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(IntegerBits(value)));
    return 0;
}

bool ValueBool(const rapidjson::Value& value) {
    if (value.IsBool())
        return value.GetBool();
    // Any nonzero integer counts as true; strings, even "true", and all other kinds give false.
    if (value.IsInt64() || value.IsUint64())
        return IntegerBits(value) != 0;
    return false;
}

}  // namespace

std::string JsonValueString(const rapidjson::Value& value) {
    char digits[16];
    if (value.IsString())
        return value.GetString();  // up to the first NUL, as a C string
    if (value.IsInt()) {
        std::snprintf(digits, sizeof digits, "%d", value.GetInt());
        return digits;
    }
    // Integers from 2147483648 to 4294967295 print here; larger or more negative integers and all
    // doubles give an empty string.
    if (value.IsUint()) {
        std::snprintf(digits, sizeof digits, "%u", value.GetUint());
        return digits;
    }
    return {};
}

std::int64_t JsonValueInt64(const rapidjson::Value& value) {
    if (value.IsString())
        return TextToInt64(value.GetString());
    // Above INT64_MAX the bit pattern wraps negative, e.g. 2^64-1 gives -1.
    if (value.IsInt64() || value.IsUint64())
        return static_cast<std::int64_t>(IntegerBits(value));
    return 0;
}

std::string JsonMemberString(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* member = FindMember(object, name);
    return member ? JsonValueString(*member) : std::string();
}

std::int32_t JsonMemberInt(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* member = FindMember(object, name);
    return member ? ValueInt(*member) : 0;
}

std::int64_t JsonMemberInt64(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* member = FindMember(object, name);
    return member ? JsonValueInt64(*member) : 0;
}

bool JsonMemberBool(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* member = FindMember(object, name);
    return member ? ValueBool(*member) : false;
}

}  // namespace orlo::core
