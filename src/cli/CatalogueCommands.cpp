/*
 * Implements the command-line catalogue commands. Each command opens a signed-in session through
 * WithSession, calls one client method with the session's token, and turns the service result into
 * output and an exit code. Sign-in failures and service failures both go through Report, which
 * supplies the exit code. On success, each command prints JSON or plain text as common.json
 * selects and returns ExitCode::Success. Branch names are turned into numbers by BranchNumber
 * before the session is opened.
 */
#include "cli/CatalogueCommands.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "cli/CatalogueOutput.h"
#include "cli/SignIn.h"
#include "cli/SignedInSession.h"
#include "core/TextConversion.h"

namespace orlo::cli {
namespace {

using service::ResponseResult;

// fwrite copies the bytes as they are, with no format parsing, so a '%' in a game or package name
// prints literally.
void Print(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

// Opens the session and runs `command` with it; failures become exit codes.
template <typename Command>
int WithSession(const CommonOptions& common, Command command) {
    // OpenSession yields either a CliFailure or a SignedInSession. On failure the command is never
    // run, and Report's code is returned instead.
    auto opened = OpenSession(common);
    if (auto* failure = std::get_if<CliFailure>(&opened))
        return Report(*failure);
    return command(std::get<SignedInSession>(opened));
}

// Serves commands whose only outcome is a result code. On success, JSON mode prints {"ok":true}
// and text mode prints the success sentence.
int Done(ResponseResult result, const std::string& what, const std::string& success, bool json) {
    if (result != ResponseResult::Succeeded)
        return Report(ServiceFailure(result, what));
    Print(json ? "{\"ok\":true}\n" : success + "\n");
    return ToInt(ExitCode::Success);
}

}  // namespace

// Lowercases a copy byte by byte. The unsigned char parameter keeps std::tolower's argument in
// range for bytes above 127. For example, "QA" gives 2, "Release" gives 0 and "main" gives -1.
std::int32_t BranchNumber(const std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "release")
        return 0;
    if (lower == "developer")
        return 1;
    if (lower == "qa")
        return 2;
    return -1;
}

int RunGames(const CommonOptions& common) {
    return WithSession(common, [&](SignedInSession& opened) {
        service::AppList games;
        // GetGameList fills games, and the list is printed only when the call succeeds.
        const ResponseResult result = opened.client->GetGameList(opened.Token(), games);
        if (result != ResponseResult::Succeeded)
            return Report(ServiceFailure(result, "listing the games"));
        Print(common.json ? GamesJson(games) : GamesTable(games));
        return ToInt(ExitCode::Success);
    });
}

int RunPackages(const CommonOptions& common, std::int32_t gameId) {
    return WithSession(common, [&](SignedInSession& opened) {
        service::PackageList packages;
        const ResponseResult result =
            opened.client->GetPackageList(gameId, opened.Token(), packages);
        if (result != ResponseResult::Succeeded)
            return Report(
                ServiceFailure(result, "listing the packages of game " + std::to_string(gameId)));
        Print(common.json ? PackagesJson(packages) : PackagesTable(packages));
        return ToInt(ExitCode::Success);
    });
}

int RunDeletePackage(const CommonOptions& common, std::int32_t gameId, std::int32_t packageId) {
    return WithSession(common, [&](SignedInSession& opened) {
        return Done(opened.client->DeletePackage(gameId, packageId, opened.Token()),
                    "deleting package " + std::to_string(packageId),
                    "deleted package " + std::to_string(packageId), common.json);
    });
}

int RunVersionName(const CommonOptions& common, const VersionOptions& options) {
    // An unknown branch name yields -1, and that value is passed to the service unchanged.
    const std::int32_t branch = BranchNumber(options.branch);
    return WithSession(common, [&](SignedInSession& opened) {
        std::string name;
        const ResponseResult result = opened.client->GetVersionName(options.gameId, branch, name);
        if (result != ResponseResult::Succeeded)
            return Report(ServiceFailure(result, "asking for the next version number"));
        // The service's name arrives in the ANSI code page and is converted to UTF-8 before it is
        // printed or placed in JSON.
        const std::string utf8 = core::AnsiToUtf8(name);
        Print(common.json ? TextJson("versionName", utf8) : utf8 + "\n");
        return ToInt(ExitCode::Success);
    });
}

int RunCreateVersion(const CommonOptions& common, const VersionOptions& options) {
    const std::int32_t branch = BranchNumber(options.branch);
    return WithSession(common, [&](SignedInSession& opened) {
        // The UTF-8 description from the command line is converted to ANSI before it is sent. The
        // success text quotes the branch as the user typed it, not its number.
        return Done(
            opened.client->AddVersion(options.gameId, options.packageId, branch,
                                      core::Utf8ToAnsi(options.description), opened.Token()),
            "creating the version",
            "created a " + options.branch + " version of package " +
                std::to_string(options.packageId),
            common.json);
    });
}

int RunDeleteVersion(const CommonOptions& common, std::int32_t versionId) {
    return WithSession(common, [&](SignedInSession& opened) {
        return Done(opened.client->DeleteVersion(versionId, opened.Token()),
                    "deleting version " + std::to_string(versionId),
                    "deleted version " + std::to_string(versionId), common.json);
    });
}

}  // namespace orlo::cli
