#pragma once

#include <string>
#include <string_view>

namespace orlo::core {

// The last signed-in account, kept in "OrloDeveloperUserConfig.json" in the user-data folder
// ("userdata/" beside the executable, or the XDG configuration folder of an installed program).
// Strings are in the file-API code page; `password` holds the password digest. Not thread-safe:
// only the login window uses it, on the UI thread.
class UserConfig {
public:
    std::string userName;
    std::string password;
    bool rememberMe = false;
    bool autoLogin = false;

    explicit UserConfig(std::string filePath);

    void LoadUserConfig();
    // Takes the members of a configuration file's text. A text that is not JSON, or whose root
    // or "account" is not an object, leaves the record as it is.
    void ReadText(std::string_view text);
    void SaveUserConfig() const;
    // The file's text for the record: the pretty writer's output, members in fixed order.
    std::string Text() const;

    const std::string& FilePath() const { return filePath_; }

private:
    std::string filePath_;
};

// The process-wide record, bound to the file in the user-data directory on first use.
UserConfig& GetUserConfig();

}  // namespace orlo::core
