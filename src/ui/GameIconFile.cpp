#include "ui/GameIconFile.h"

#include <filesystem>
#include <system_error>

#include <QImageReader>
#include <QString>

#include "core/AppFolders.h"
#include "service/GameIcon.h"

namespace orlo::ui {
namespace {

bool IsDecodableImage(const std::string& path) {
    QImageReader reader(QString::fromStdString(path));
    return reader.canRead() && !reader.read().isNull();
}

}  // namespace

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
    if (std::filesystem::is_regular_file(iconPath, error)) {
        if (IsDecodableImage(iconPath))
            return iconPath;
        // A broken file would stand for the icon forever: fetch it again.
        std::filesystem::remove(iconPath, error);
    }
    const std::string fetched = service::FetchGameIcon(developerServiceUrl, gameId, iconFolder);
    if (fetched.empty() || IsDecodableImage(fetched))
        return fetched;
    std::filesystem::remove(fetched, error);
    return {};
}

}  // namespace orlo::ui
