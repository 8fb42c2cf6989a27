#include "ui/GameIconFile.h"

#include <filesystem>
#include <system_error>

#include "core/AppFolders.h"
#include "service/GameIcon.h"

namespace orlo::ui {

std::string DefaultGameIconFolder() {
    return core::GetAppFolders().gameIcons;
}

std::string GameIconFile(const std::string& developerServiceUrl, std::int32_t gameId,
                         const std::string& iconFolder) {
    core::EnsureAppFolder(iconFolder);
    std::error_code error;
    const std::string iconPath =
        iconFolder + std::to_string(static_cast<std::uint32_t>(gameId)) + ".png";
    // A game's icon is fetched once; the file stays for later runs.
    if (std::filesystem::is_regular_file(iconPath, error))
        return iconPath;
    return service::FetchGameIcon(developerServiceUrl, gameId, iconFolder);
}

}  // namespace orlo::ui
