#pragma once

#include <cstdint>
#include <string>

namespace orlo::service {

// Asks "/Box/GameInfo" of the developer-information service for the game's icon address
// ("IconImage" of the answer's "result"); empty when there is none or no usable answer.
std::string RequestGameIconAddress(const std::string& developerServiceUrl, std::int32_t gameId);

// Downloads the game's icon into `iconFolder` (ending with a separator) as "<gameId>.png" and
// returns that path, or empty when no icon could be fetched. Only an http or https icon address
// is fetched, within the time and size limits of DownloadToFile. An existing icon file is kept.
std::string FetchGameIcon(const std::string& developerServiceUrl, std::int32_t gameId,
                          const std::string& iconFolder);

}  // namespace orlo::service
