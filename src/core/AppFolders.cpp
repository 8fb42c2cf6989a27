/*
 * Chooses where the program keeps its files. An executable in an unwritable folder, under "/usr/"
 * or in a "usr/bin" folder is treated as installed and uses XDG base folders; otherwise everything
 * lives beside the executable. Each installed folder falls back to its beside-executable path when
 * no base can be found. `GetAppFolders` detects the folders once under a mutex and keeps them in a
 * function-local static that `SetAppFolders` can replace. `EnsureAppFolder` creates a folder's
 * missing ancestors from the outermost down.
 */
#include "core/AppFolders.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

#include "core/AppPaths.h"
#include "platform/DirectoryAccess.h"
#include "platform/HomeDirectory.h"

namespace orlo::core {
namespace {

namespace fs = std::filesystem;

constexpr char kSeparator = static_cast<char>(fs::path::preferred_separator);

// Either slash counts as a separator, so a folder ending in '\\' is not given a second one. An
// empty string stays empty, so callers can still test for "no folder".
std::string WithSeparator(std::string folder) {
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += kSeparator;
    return folder;
}

bool EndsWith(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

struct XdgVariable {
    const char* name;
    const char* defaultUnderHome;
};

// `State` breaks out to the return after the switch, so the function returns a value for every
// case.
XdgVariable VariableOf(XdgBase base) {
    switch (base) {
        case XdgBase::Config:
            return {"XDG_CONFIG_HOME", ".config"};
        case XdgBase::Cache:
            return {"XDG_CACHE_HOME", ".cache"};
        case XdgBase::State:
            break;
    }
    return {"XDG_STATE_HOME", ".local/state"};
}

std::mutex& FoldersMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<AppFolders>& ProcessFolders() {
    static std::optional<AppFolders> folders;
    return folders;
}

}  // namespace

std::string ProcessEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool RunsInstalled(const std::string& executableDirectory) {
    const std::string folder = WithSeparator(executableDirectory);
    // `rfind(…, 0) == 0` is a prefix test. For example "/usr/local/bin" counts as installed, and
    // so does "/opt/x/usr/bin".
    if (folder.rfind("/usr/", 0) == 0 || EndsWith(folder, "/usr/bin/"))
        return true;
    return !platform::IsWritableDirectory(folder);
}

AppFolders FoldersBesideExecutable(const std::string& executableDirectory) {
    const std::string folder = WithSeparator(executableDirectory);
    return {.userData = folder + "userdata" + kSeparator,
            .gameIcons = folder + "GameIcon" + kSeparator,
            .cache = folder + "cache" + kSeparator,
            .logs = folder + "log" + kSeparator,
            .skin = folder + "skin" + kSeparator,
            .installed = false};
}

std::string XdgBaseDirectory(XdgBase base, const EnvironmentLookup& environment,
                             const std::string& home) {
    const XdgVariable variable = VariableOf(base);
    // Without a lookup function, every variable counts as unset.
    const std::string value = environment ? environment(variable.name) : std::string();
    // Relative values are invalid and ignored, as the base directory rules say.
    if (!value.empty() && fs::path(value).is_absolute())
        return WithSeparator(value);
    // An empty or relative home gives an empty result, which `InstalledFolders` replaces with the
    // beside-executable folder.
    if (home.empty() || !fs::path(home).is_absolute())
        return {};
    // For example, home "/home/a" with `State` gives "/home/a/.local/state/".
    return WithSeparator(WithSeparator(home) + variable.defaultUnderHome);
}

AppFolders InstalledFolders(const std::string& executableDirectory,
                            const EnvironmentLookup& environment, const std::string& home) {
    const AppFolders beside = FoldersBesideExecutable(executableDirectory);
    const auto underBase = [&](XdgBase base, const std::string& rest, const std::string& fallback) {
        const std::string root = XdgBaseDirectory(base, environment, home);
        // For example, cache root "/home/a/.cache/" with rest "GameIcon/" gives
        // "/home/a/.cache/orlo-devtool/GameIcon/".
        return root.empty() ? fallback : root + kAppFolderName + kSeparator + rest;
    };
    // Normalizing removes the "..": "/usr/bin/../share/orlo-devtool/skin/" becomes
    // "/usr/share/orlo-devtool/skin/".
    const fs::path skin =
        fs::path(WithSeparator(executableDirectory) + "../share/" + kAppFolderName + "/skin/")
            .lexically_normal();
    return {.userData = underBase(XdgBase::Config, "", beside.userData),
            .gameIcons =
                underBase(XdgBase::Cache, std::string("GameIcon") + kSeparator, beside.gameIcons),
            .cache = underBase(XdgBase::Cache, "", beside.cache),
            .logs = underBase(XdgBase::State, "", beside.logs),
            .skin = WithSeparator(skin.string()),
            .installed = true};
}

AppFolders DetectAppFolders() {
    const std::string executableDirectory = GetExeDirectory();
    if (!RunsInstalled(executableDirectory))
        return FoldersBesideExecutable(executableDirectory);
    return InstalledFolders(executableDirectory, &ProcessEnvironment, platform::HomeDirectory());
}

AppFolders GetAppFolders() {
    const std::lock_guard lock(FoldersMutex());
    // The lock is held during detection, so two first callers cannot both detect and overwrite
    // each other.
    if (!ProcessFolders())
        ProcessFolders() = DetectAppFolders();
    return *ProcessFolders();
}

void SetAppFolders(AppFolders folders) {
    const std::lock_guard lock(FoldersMutex());
    ProcessFolders() = std::move(folders);
}

std::string EnsureAppFolder(const std::string& folder) {
    if (folder.empty())
        return folder;
    std::vector<fs::path> missing;
    std::error_code error;
    fs::path path = fs::path(folder).lexically_normal();
    // After normalizing, "a/b/" has an empty file name; stepping to its parent gives "a/b", the
    // directory to test.
    if (path.filename().empty())  // the trailing separator
        path = path.parent_path();
    // Walks upward and collects each path that does not exist. With an error code, a path that
    // cannot be checked also counts as missing. The loop stops at the root, whose parent is
    // itself.
    while (!path.empty() && !fs::exists(path, error)) {
        missing.push_back(path);
        fs::path parent = path.parent_path();
        if (parent == path)
            break;
        path = std::move(parent);
    }
    // Creates the directories outermost first. Only directories this call actually created get
    // their permissions replaced with owner-only access. Errors are left in `error` and ignored.
    for (auto created = missing.rbegin(); created != missing.rend(); ++created) {
        if (fs::create_directory(*created, error))
            fs::permissions(*created, fs::perms::owner_all, fs::perm_options::replace, error);
    }
    return folder;
}

}  // namespace orlo::core
