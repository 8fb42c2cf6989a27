/*
 * Turns one JSON object from the service into a VersionInformation. Anything that is not an object
 * yields a default-constructed value. Text members are converted from UTF-8 to the file-API code
 * page.
 */
#include "service/VersionInformation.h"

#include "core/JsonReaders.h"
#include "core/TextConversion.h"

namespace orlo::service {
namespace {

// Reads the member as a 64-bit number and keeps only its low 32 bits in the int32_t field.
std::int32_t Low32Member(const rapidjson::Value& object, const char* name) {
    return static_cast<std::int32_t>(core::JsonMemberInt64(object, name));
}

}  // namespace

VersionInformation ReadVersionInformation(const rapidjson::Value& value) {
    VersionInformation version;
    if (!value.IsObject())
        return version;
    version.versionId = core::JsonMemberInt(value, "appVersionId");
    // The game id, the package size and the version time are read as 64-bit members and narrowed;
    // the other numbers are read as int members.
    version.gameId = Low32Member(value, "appId");
    version.versionName = core::Utf8ToAnsi(core::JsonMemberString(value, "versionName"));
    version.branch = core::JsonMemberInt(value, "branch");
    version.packageId = core::JsonMemberInt(value, "packageId");
    version.packageSize = Low32Member(value, "packageSize");
    version.isCurrent = core::JsonMemberInt(value, "isCurrent");
    version.description = core::Utf8ToAnsi(core::JsonMemberString(value, "versionContent"));
    version.versionTime = Low32Member(value, "versionTime");
    version.torrentUrl = core::Utf8ToAnsi(core::JsonMemberString(value, "torrentUrl"));
    version.state = core::JsonMemberInt(value, "state");
    return version;
}

}  // namespace orlo::service
