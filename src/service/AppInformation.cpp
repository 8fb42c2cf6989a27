#include "service/AppInformation.h"

#include "app/JsonReaders.h"
#include "app/TextConversion.h"
#include "service/JsonMember.h"

namespace orlo::service {

AppInformation ReadAppInformation(const rapidjson::Value& value) {
    AppInformation app;
    if (!value.IsObject())
        return app;
    app.gameId = static_cast<std::int32_t>(app::JsonValueInt64(MemberOrNull(value, "GameId")));
    app.gameName = app::Utf8ToAnsi(app::JsonValueString(MemberOrNull(value, "GameName")));
    return app;
}

}  // namespace orlo::service
