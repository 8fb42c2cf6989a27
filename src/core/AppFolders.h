#pragma once

#include <functional>
#include <string>

// Where the program keeps its files. Run from its build tree it keeps everything beside its
// executable: "userdata/" (the user configuration), "GameIcon/" (downloaded game icons),
// "cache/" (what may be computed again, such as the digests of package files), "log/" (the
// diagnostics log) and "skin/". An installed program cannot write beside its executable, so it
// follows the XDG base directories instead:
//   configuration  $XDG_CONFIG_HOME/orlo-devtool/          (default ~/.config/orlo-devtool/)
//   game icons     $XDG_CACHE_HOME/orlo-devtool/GameIcon/  (default ~/.cache/...)
//   cache          $XDG_CACHE_HOME/orlo-devtool/           (default ~/.cache/...)
//   logs           $XDG_STATE_HOME/orlo-devtool/           (default ~/.local/state/...)
//   skin           <executable folder>/../share/orlo-devtool/skin/
// A variable that is unset, empty or not an absolute path counts as unset. Every folder ends
// with a separator. The GUI asks Qt for the same folders; the CLI uses these rules.
namespace orlo::core {

inline constexpr char kAppFolderName[] = "orlo-devtool";

struct AppFolders {
    std::string userData;
    std::string gameIcons;
    std::string cache;
    std::string logs;
    std::string skin;
    bool installed = false;

    bool operator==(const AppFolders&) const = default;
};

// The value of an environment variable, empty when unset.
using EnvironmentLookup = std::function<std::string(const char* name)>;
std::string ProcessEnvironment(const char* name);

// True for an installed program: its executable's folder is not writable, lies under "/usr/",
// or is itself a "usr/bin" folder (an installed tree unpacked elsewhere, as packaging does).
bool RunsInstalled(const std::string& executableDirectory);

AppFolders FoldersBesideExecutable(const std::string& executableDirectory);

enum class XdgBase { Config, Cache, State };

// "$XDG_CONFIG_HOME/" (or CACHE, STATE), else its default under `home` ("<home>/.config/",
// "<home>/.cache/", "<home>/.local/state/"); empty when neither is usable.
std::string XdgBaseDirectory(XdgBase base, const EnvironmentLookup& environment,
                             const std::string& home);

// The installed layout; a folder whose base cannot be found stays beside the executable.
AppFolders InstalledFolders(const std::string& executableDirectory,
                            const EnvironmentLookup& environment, const std::string& home);

// The rules above for this process's executable, environment and home folder.
AppFolders DetectAppFolders();

// The folders of this process: those given to `SetAppFolders`, else `DetectAppFolders` on first
// use. Thread-safe; a front end sets them at start-up, before any other thread runs.
AppFolders GetAppFolders();
void SetAppFolders(AppFolders folders);

// Creates `folder` and its missing parents, each one it creates readable by its owner only, as
// XDG asks of base folders. Failures are left to the later file operation. Returns `folder`.
std::string EnsureAppFolder(const std::string& folder);

}  // namespace orlo::core
