#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

namespace orlo::service {

// One uploaded package of a game. Texts are in the file-API code page.
struct PackageInformation {
    std::int32_t packageId = 0;
    std::string packageName;
    std::string md5;
    std::int32_t size = 0;  // the size figure that was registered (MiB)
    std::string torrentFileName;
    std::int32_t uploadTime = 0;  // seconds since 1970
    std::int32_t packageState = 0;
};

using PackageList = std::vector<std::shared_ptr<PackageInformation>>;

// Reads a record from a JSON object; anything else yields an empty record. "packageState" is
// taken from a 32-bit integer or a numeric string; other kinds (doubles included) give 0.
PackageInformation ReadPackageInformation(const rapidjson::Value& value);

}  // namespace orlo::service
