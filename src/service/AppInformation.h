#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "service/VersionInformation.h"

namespace orlo::service {

// One game of the signed-in developer. The game name is in the file-API code page.
struct AppInformation {
    std::int32_t gameId = 0;
    std::string gameName;
    // Left empty by the catalogue operations; for the main window's own use.
    std::string iconPath;
    std::int32_t releasedPackageId = 0;
    std::vector<std::shared_ptr<VersionInformation>> releasedVersions;
};

using AppList = std::vector<std::shared_ptr<AppInformation>>;

// "GameId" (low 32 bits) and "GameName" of a JSON object; anything else yields an empty record.
AppInformation ReadAppInformation(const rapidjson::Value& value);

}  // namespace orlo::service
