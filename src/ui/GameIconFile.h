#pragma once

#include <cstdint>
#include <string>

namespace orlo::ui {

// The icon cache: "GameIcon/" beside the executable from the build tree, the XDG cache folder's
// "orlo-devtool/GameIcon/" when installed (core/AppFolders.h). One "<game id>.png" per game whose
// icon was fetched.
std::string DefaultGameIconFolder();

// The icon file of the game in `iconFolder` (ending with a separator), fetched from the
// developer service unless it is already there; empty when there is none or it is no image
// (a file that cannot be decoded is removed, so the next call fetches it again). Blocks on the
// network: call it from a worker.
std::string GameIconFile(const std::string& developerServiceUrl, std::int32_t gameId,
                         const std::string& iconFolder);

}  // namespace orlo::ui
