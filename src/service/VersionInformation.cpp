#include "service/VersionInformation.h"

#include "app/JsonReaders.h"
#include "app/TextConversion.h"

namespace orlo::service {
namespace {

std::int32_t Low32Member(const rapidjson::Value& object, const char* name) {
    return static_cast<std::int32_t>(app::JsonMemberInt64(object, name));
}

}  // namespace

VersionInformation ReadVersionInformation(const rapidjson::Value& value) {
    VersionInformation version;
    if (!value.IsObject())
        return version;
    version.versionId = app::JsonMemberInt(value, "appVersionId");
    version.gameId = Low32Member(value, "appId");
    version.versionName = app::Utf8ToAnsi(app::JsonMemberString(value, "versionName"));
    version.branch = app::JsonMemberInt(value, "branch");
    version.packageId = app::JsonMemberInt(value, "packageId");
    version.packageSize = Low32Member(value, "packageSize");
    version.isCurrent = app::JsonMemberInt(value, "isCurrent");
    version.description = app::Utf8ToAnsi(app::JsonMemberString(value, "versionContent"));
    version.versionTime = Low32Member(value, "versionTime");
    version.torrentUrl = app::Utf8ToAnsi(app::JsonMemberString(value, "torrentUrl"));
    version.state = app::JsonMemberInt(value, "state");
    return version;
}

}  // namespace orlo::service
