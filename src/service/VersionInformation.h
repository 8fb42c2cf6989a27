#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <rapidjson/document.h>

namespace orlo::service {

// One version of a game on one branch (0 Release, 1 Developer, 2 QA). Texts are in the
// file-API code page.
struct VersionInformation {
    std::int32_t versionId = 0;
    std::int32_t gameId = 0;
    std::string versionName;
    std::int32_t branch = 0;
    std::int32_t packageId = 0;
    std::int32_t packageSize = 0;
    std::int32_t isCurrent = 0;
    std::string description;
    std::int32_t versionTime = 0;
    std::string torrentUrl;
    std::int32_t state = 0;
};

// Reads a record from a JSON object with the lenient member readers; anything that is not an
// object yields an all-empty record.
VersionInformation ReadVersionInformation(const rapidjson::Value& value);

}  // namespace orlo::service
