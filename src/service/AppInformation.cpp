/*
 * Fills an AppInformation from a service JSON object and converts the name from UTF-8.
 */
#include "service/AppInformation.h"

#include "core/JsonReaders.h"
#include "core/TextConversion.h"
#include "service/JsonMember.h"

namespace orlo::service {

AppInformation ReadAppInformation(const rapidjson::Value& value) {
    AppInformation app;
    if (!value.IsObject())
        return app;
    // Only the low 32 bits are kept: 4294967297 becomes 1.
    app.gameId = static_cast<std::int32_t>(core::JsonValueInt64(MemberOrNull(value, "GameId")));
    app.gameName = core::Utf8ToAnsi(core::JsonValueString(MemberOrNull(value, "GameName")));
    return app;
}

}  // namespace orlo::service
