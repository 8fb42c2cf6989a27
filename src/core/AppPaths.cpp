#include "core/AppPaths.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <type_traits>

#include "core/AppFolders.h"
#include "core/TextConversion.h"
#include "platform/ExecutablePath.h"

namespace orlo::core {
namespace {

constexpr char16_t kNativeSeparator =
    static_cast<char16_t>(std::filesystem::path::preferred_separator);

constexpr bool IsSeparator(char16_t character) {
    return character == u'\\' || character == u'/';
}

// Where paths are wide natively the text is handed over as it is; elsewhere the file functions
// take bytes in the file-API code page.
std::optional<std::filesystem::path> ToFileSystemPath(std::u16string_view path) {
    if constexpr (std::is_same_v<std::filesystem::path::value_type, wchar_t> &&
                  sizeof(wchar_t) == sizeof(char16_t)) {
        return std::filesystem::path(std::u16string(path));
    } else {
        std::string bytes = WideToAnsi(path);
        if (bytes.empty())
            return std::nullopt;
        return std::filesystem::path(std::move(bytes));
    }
}

bool IsDirectory(const std::string& ansiPath) {
    const std::optional<std::filesystem::path> path = ToFileSystemPath(AnsiToWide(ansiPath));
    std::error_code error;
    return path && std::filesystem::is_directory(*path, error);
}

std::string EnsureDirectory(std::string ansiPath) {
    if (!IsDirectory(ansiPath))
        CreateDirectoryPath(AnsiToWide(ansiPath));
    return ansiPath;
}

}  // namespace

std::string GetExeDirectory() {
    const std::string executable = platform::ExecutablePath();
    const std::size_t lastSeparator = executable.find_last_of("\\/");
    if (lastSeparator == std::string::npos)
        return {};
    return executable.substr(0, lastSeparator + 1);
}

std::string EnsureExeDirectory() {
    return EnsureDirectory(GetExeDirectory());
}

std::string GetUserDataDirectory() {
    return EnsureAppFolder(GetAppFolders().userData);
}

bool CreateDirectoryPath(std::u16string_view path) {
    if (path.empty())
        return false;
    std::u16string nativePath(path);
    for (char16_t& character : nativePath) {
        if (IsSeparator(character))
            character = kNativeSeparator;
    }
    const std::optional<std::filesystem::path> whole = ToFileSystemPath(nativePath);
    if (!whole)
        return false;

    for (std::size_t end = 0; end < nativePath.size(); ++end) {
        // A leading separator ends an empty prefix: the root, which always exists.
        if (nativePath[end] != kNativeSeparator || end == 0)
            continue;
        const std::optional<std::filesystem::path> prefix =
            ToFileSystemPath(std::u16string_view(nativePath).substr(0, end));
        if (!prefix)
            continue;
        // Most failures mean "exists already"; any other shows up at the caller's next file
        // operation on the path.
        std::error_code ignored;
        std::filesystem::create_directory(*prefix, ignored);
    }
    return true;
}

}  // namespace orlo::core
