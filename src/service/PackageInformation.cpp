/*
 * Turns one JSON package object into a PackageInformation. Texts are converted from UTF-8 to the
 * code page, and wide numbers are cut to 32 bits.
 */
#include "service/PackageInformation.h"

#include <cstdlib>

#include "core/JsonReaders.h"
#include "core/TextConversion.h"
#include "service/JsonMember.h"

namespace orlo::service {
namespace {

// Keeps the low 32 bits. For example, 4294967297 (2^32 + 1) becomes 1.
std::int32_t Low32(std::int64_t value) {
    return static_cast<std::int32_t>(value);
}

std::string AnsiText(const rapidjson::Value& object, const char* name) {
    return core::Utf8ToAnsi(core::JsonValueString(MemberOrNull(object, name)));
}

// Only 32-bit integers and numeric strings carry a state; a double such as 2.0 does not.
std::int32_t ReadState(const rapidjson::Value& value) {
    // atoi stops at the first non-digit, so "7abc" gives 7 and "abc" gives 0.
    if (value.IsString())
        return std::atoi(value.GetString());
    if (value.IsInt())
        return value.GetInt();
    // Reached only for values above INT32_MAX, since IsInt was tested first. They wrap, so
    // 4294967295 becomes -1.
    if (value.IsUint())
        return static_cast<std::int32_t>(value.GetUint());
    return 0;
}

}  // namespace

PackageInformation ReadPackageInformation(const rapidjson::Value& value) {
    PackageInformation package;
    // A non-object yields a record with every field at its default.
    if (!value.IsObject())
        return package;
    package.packageId = Low32(core::JsonValueInt64(MemberOrNull(value, "packageId")));
    package.md5 = AnsiText(value, "md5");
    package.size = Low32(core::JsonValueInt64(MemberOrNull(value, "size")));
    package.packageName = AnsiText(value, "packageName");
    package.torrentFileName = AnsiText(value, "torrentFileName");
    package.uploadTime = Low32(core::JsonValueInt64(MemberOrNull(value, "uploadServerTime")));
    package.packageState = ReadState(MemberOrNull(value, "packageState"));
    return package;
}

}  // namespace orlo::service
