#include "service/GameIcon.h"

#include <filesystem>
#include <system_error>

#include "core/JsonDocument.h"
#include "core/JsonReaders.h"
#include "core/TextConversion.h"
#include "core/UrlEncode.h"
#include "service/ClientRequest.h"
#include "service/DownloadToFile.h"
#include "service/ServiceCallLog.h"

namespace orlo::service {
namespace {

// The last component of the address ("\" counts as "/").
std::string FileNameOf(const std::string& address) {
    const auto slash = address.find_last_of("/\\");
    return slash == std::string::npos ? address : address.substr(slash + 1);
}

bool IsRegularFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// Downloads `address` into `folder`; returns the file name, or empty when no file arrived.
std::string DownloadIcon(const std::string& address, const std::string& folder) {
    const std::string fileName = FileNameOf(address);
    // The name must stay a file inside the folder.
    if (fileName.empty() || fileName == "." || fileName == "..")
        return {};
    const std::string localPath = folder + fileName;
    DownloadToFile(address, localPath);
    if (IsRegularFile(localPath))
        return fileName;
    // One more, fresh attempt: a transient failure should not leave the game without icon.
    DownloadToFile(address, localPath);
    return IsRegularFile(localPath) ? fileName : std::string();
}

}  // namespace

std::string RequestGameIconAddress(const std::string& developerServiceUrl, std::int32_t gameId) {
    const std::string json = "{\"GameId\":" + std::to_string(gameId) + "}";
    ClientRequest request;
    const std::string url = developerServiceUrl + "/Box/GameInfo";
    const std::string answer = request.Post(url, "jsondata=" + core::UrlEncode(json));
    rapidjson::Document document;
    if (!core::ParseJsonText(document, answer) || !document.IsObject()) {
        LogServiceCall(url, request.LastTransfer(), std::nullopt, ResponseResult::NoAnswer);
        return {};
    }
    const std::int32_t resultCode = core::JsonMemberInt(document, "resultCode");
    LogServiceCall(url, request.LastTransfer(), resultCode,
                   resultCode == 1 ? ResponseResult::Succeeded : ResponseResult::Rejected);
    const auto result = document.FindMember("result");
    if (result == document.MemberEnd() || !result->value.IsObject())
        return {};
    return core::JsonMemberString(result->value, "IconImage");
}

std::string FetchGameIcon(const std::string& developerServiceUrl, std::int32_t gameId,
                          const std::string& iconFolder) {
    const std::string address = RequestGameIconAddress(developerServiceUrl, gameId);
    std::error_code error;
    std::filesystem::create_directories(iconFolder, error);
    // The address comes from the service: only web addresses are fetched, never a local file.
    if (!IsWebAddress(address))
        return {};
    const std::string fileName = DownloadIcon(core::Utf8ToAnsi(address), iconFolder);
    if (fileName.empty())
        return {};
    const std::string iconPath = iconFolder + std::to_string(gameId) + ".png";
    // An icon that is already there stays (two fetches of one game may race).
    if (!IsRegularFile(iconPath)) {
        std::filesystem::rename(iconFolder + fileName, iconPath, error);
    } else if (iconFolder + fileName != iconPath) {
        std::filesystem::remove(iconFolder + fileName, error);
    }
    return iconPath;
}

}  // namespace orlo::service
