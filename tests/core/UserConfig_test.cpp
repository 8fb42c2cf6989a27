/*
 * Checks UserConfig, which loads and saves the account record as a small JSON file under an
 * account object, using a file in a temporary directory. The record holds the user name, password
 * and the remember-me and auto-login flags. Loading a missing file writes the defaults, and
 * loading an existing file fills the record without touching the file. A file that is not an
 * object with an account object leaves both record and file as they were. Saving writes the whole
 * file again with owner-only permissions.
 */
#include "core/UserConfig.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "DevServerProcess.h"
#include "core/AppPaths.h"

namespace orlo::core {
namespace {

namespace fs = std::filesystem;

// The exact text a first load writes, with four-space indentation and the members in this order;
// the save tests compare against it byte for byte.
constexpr const char* kFirstRunFile =
    "{\n"
    "    \"account\": {\n"
    "        \"isAutoLogin\": false,\n"
    "        \"userName\": \"\",\n"
    "        \"passWord\": \"\",\n"
    "        \"isRemeberMe\": false\n"
    "    }\n"
    "}";

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary) << contents;
}

class UserConfigTest : public ::testing::Test {
protected:
    testing::TemporaryDirectory directory_;
    // Members are built in declaration order, so directory_ must come before file_ and file_
    // before config_. The userdata folder does not exist yet, and both load and save create it.
    fs::path file_ = directory_.Path() / "userdata" / "OrloDeveloperUserConfig.json";
    UserConfig config_{file_.string()};

    // These are values no load would produce, so each test can tell whether loading replaced the
    // record or left it alone.
    void FillWithSentinels() {
        config_.userName = "kept-name";
        config_.password = "kept-digest";
        config_.rememberMe = true;
        config_.autoLogin = true;
    }
};

TEST_F(UserConfigTest, FirstLoadWritesTheDefaultsOwnerOnly) {
    config_.LoadUserConfig();
    EXPECT_EQ(ReadFile(file_), kFirstRunFile);
    EXPECT_EQ(fs::status(file_).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(config_.userName, "");
    EXPECT_EQ(config_.password, "");
    EXPECT_FALSE(config_.rememberMe);
    EXPECT_FALSE(config_.autoLogin);
}

TEST_F(UserConfigTest, SavedRecordLoadsBackByteForByte) {
    config_.userName = "quote\" back\\slash tab\t \xC4\xE4";  // code page bytes stay as they are
    config_.password = "0123456789abcdef0123456789abcdef";
    config_.rememberMe = true;
    config_.SaveUserConfig();
    EXPECT_EQ(ReadFile(file_),
              "{\n"
              "    \"account\": {\n"
              "        \"isAutoLogin\": false,\n"
              "        \"userName\": \"quote\\\" back\\\\slash tab\\t \xC4\xE4\",\n"
              "        \"passWord\": \"0123456789abcdef0123456789abcdef\",\n"
              "        \"isRemeberMe\": true\n"
              "    }\n"
              "}");

    UserConfig reloaded(file_.string());
    reloaded.LoadUserConfig();
    EXPECT_EQ(reloaded.userName, config_.userName);
    EXPECT_EQ(reloaded.password, config_.password);
    EXPECT_TRUE(reloaded.rememberMe);
    EXPECT_FALSE(reloaded.autoLogin);
}

TEST_F(UserConfigTest, LoadAppliesTheMembersLeniently) {
    // Each member is read on its own. A missing one becomes empty even over a sentinel. A flag
    // holds only for the boolean true or a non-zero number. Numbers are stored as their text.
    const struct {
        const char* label;
        const char* file;
        const char* userName;
        const char* password;
        bool rememberMe;
        bool autoLogin;
    } cases[] = {
        {"missing passWord empties it",
         R"({"account":{"isAutoLogin":true,"userName":"bob","isRemeberMe":true}})", "bob", "", true,
         true},
        {"remember me as the text true is false",
         R"({"account":{"userName":"a","passWord":"p","isRemeberMe":"true"}})", "a", "p", false,
         false},
        {"remember me as the number 1 is true", R"({"account":{"isRemeberMe":1}})", "", "", true,
         false},
        {"numbers become text", R"({"account":{"userName":42,"passWord":-1}})", "42", "-1", false,
         false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        fs::create_directories(file_.parent_path());
        WriteFile(file_, testCase.file);
        FillWithSentinels();
        config_.LoadUserConfig();
        EXPECT_EQ(config_.userName, testCase.userName);
        EXPECT_EQ(config_.password, testCase.password);
        EXPECT_EQ(config_.rememberMe, testCase.rememberMe);
        EXPECT_EQ(config_.autoLogin, testCase.autoLogin);
        EXPECT_EQ(ReadFile(file_), testCase.file) << "loading never rewrites an existing file";
    }
}

TEST_F(UserConfigTest, UnusableFileKeepsTheRecordAndTheFile) {
    // Unreadable JSON, a root that is not an object, and an account that is missing or not an
    // object all count as unusable.
    const char* const files[] = {
        "",
        "{",
        "not json",
        "[1, 2]",
        "\"account\"",
        R"({"other":{}})",
        R"({"account":[]})",
        R"({"account":"bob"})",
        R"({"account":null})",
    };
    fs::create_directories(file_.parent_path());
    for (const char* contents : files) {
        SCOPED_TRACE(contents);
        WriteFile(file_, contents);
        FillWithSentinels();
        config_.LoadUserConfig();
        EXPECT_EQ(config_.userName, "kept-name");
        EXPECT_EQ(config_.password, "kept-digest");
        EXPECT_TRUE(config_.rememberMe);
        EXPECT_TRUE(config_.autoLogin);
        EXPECT_EQ(ReadFile(file_), contents);
    }
}

TEST_F(UserConfigTest, DirectoryInThePlaceOfTheFileIsLeftAlone) {
    // With a directory at the file's path, neither load nor save replaces it, and the record keeps
    // its values.
    fs::create_directories(file_);
    FillWithSentinels();
    config_.LoadUserConfig();
    config_.SaveUserConfig();
    EXPECT_TRUE(fs::is_directory(file_));
    EXPECT_EQ(config_.userName, "kept-name");
}

TEST_F(UserConfigTest, SaveReplacesALongerFileWhole) {
    fs::create_directories(file_.parent_path());
    // The existing file is much longer than the new text and was created with default permissions.
    // Saving must truncate it and set it back to owner read and write.
    WriteFile(file_, std::string(4096, ' ') + R"({"account":{"userName":"someone else"}})");
    config_.SaveUserConfig();
    EXPECT_EQ(ReadFile(file_), kFirstRunFile);
    EXPECT_EQ(fs::status(file_).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST(GetUserConfig, IsOneRecordInTheUserDataDirectory) {
    UserConfig& config = GetUserConfig();
    EXPECT_EQ(&config, &GetUserConfig());
    EXPECT_EQ(config.FilePath(), GetUserDataDirectory() + "OrloDeveloperUserConfig.json");
}

}  // namespace
}  // namespace orlo::core
