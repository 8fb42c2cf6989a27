#include "core/UserConfig.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "core/AppPaths.h"
#include "core/JsonDocument.h"
#include "core/JsonReaders.h"
#include "core/TextConversion.h"
#include "platform/PrivateFile.h"

namespace orlo::core {
namespace {

constexpr const char* kFileName = "OrloDeveloperUserConfig.json";

// The folder is created again if it went away while the program ran.
void EnsureParentDirectory(const std::string& filePath) {
    const std::size_t lastSeparator = filePath.find_last_of("\\/");
    if (lastSeparator != std::string::npos)
        CreateDirectoryPath(AnsiToWide(filePath.substr(0, lastSeparator + 1)));
}

bool IsMissingOrDirectory(const std::string& filePath) {
    std::error_code error;
    const auto status = std::filesystem::status(std::filesystem::path(filePath), error);
    return error || !std::filesystem::exists(status) || std::filesystem::is_directory(status);
}

}  // namespace

UserConfig::UserConfig(std::string filePath) : filePath_(std::move(filePath)) {}

void UserConfig::LoadUserConfig() {
    EnsureParentDirectory(filePath_);
    if (IsMissingOrDirectory(filePath_)) {
        SaveUserConfig();
        return;
    }

    std::ifstream file(std::filesystem::path(filePath_), std::ios::binary);
    if (!file)
        return;
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad())
        return;

    // An unreadable file keeps the values in effect; the next save rewrites it.
    ReadText(text);
}

void UserConfig::ReadText(std::string_view text) {
    rapidjson::Document document;
    if (!ParseJsonText(document, text) || !document.IsObject())
        return;
    const auto account = document.FindMember("account");
    if (account == document.MemberEnd() || !account->value.IsObject())
        return;

    const rapidjson::Value& fields = account->value;
    autoLogin = JsonMemberBool(fields, "isAutoLogin");
    userName = JsonMemberString(fields, "userName");
    password = JsonMemberString(fields, "passWord");
    rememberMe = JsonMemberBool(fields, "isRemeberMe");
}

void UserConfig::SaveUserConfig() const {
    // The file holds a password-equivalent digest: owner-only access, and replaced whole so an
    // interrupted save never leaves a truncated file. A failed save is not reported; the next
    // run then reads the previous file.
    EnsureParentDirectory(filePath_);
    platform::WritePrivateFile(filePath_, Text());
}

std::string UserConfig::Text() const {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    // The strings are file-API code page bytes, written as they are (the writer only escapes).
    writer.StartObject();
    writer.Key("account");
    writer.StartObject();
    writer.Key("isAutoLogin");
    writer.Bool(autoLogin);
    writer.Key("userName");
    writer.String(userName.data(), static_cast<rapidjson::SizeType>(userName.size()));
    writer.Key("passWord");
    writer.String(password.data(), static_cast<rapidjson::SizeType>(password.size()));
    writer.Key("isRemeberMe");
    writer.Bool(rememberMe);
    writer.EndObject();
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

UserConfig& GetUserConfig() {
    static UserConfig config(GetUserDataDirectory() + kFileName);
    return config;
}

}  // namespace orlo::core
