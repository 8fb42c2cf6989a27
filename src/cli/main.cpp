// orlo-devtool-cli: the developer tool's operations for build pipelines.
#include <CLI/CLI.hpp>

#include "cli/CatalogueCommands.h"
#include "cli/CliLog.h"
#include "cli/CommandOptions.h"
#include "cli/ExitCode.h"
#include "cli/InterruptWatch.h"
#include "cli/UploadCommand.h"
#include "core/BuildConfig.h"

namespace {

using namespace orlo::cli;

// Shown in every help text's footer, followed by the exit code table.
constexpr const char* kEnvironmentHelp =
    "Environment:\n"
    "  ORLO_ACCOUNT                account name when --account is not given\n"
    "  ORLO_PASSWORD               password; without it the password is typed on the terminal\n"
    "  ORLO_ACCOUNT_SERVICE_URL    address of the account service (sign-in)\n"
    "  ORLO_DEVELOPER_SERVICE_URL  address of the developer service (games, packages, versions)\n"
    "  ORLO_STORAGE_ENDPOINT       address of the object storage the packages go to\n"
    "  ORLO_CA_FILE                certificate authority to trust for https addresses\n"
    "  ORLO_LOG_LEVEL              detail of the storage client in the diagnostics log\n";

// The options every command takes, before or after the command's name. Each command lists them
// in its own help.
void AddGlobalOptions(CLI::App& command, CommonOptions& common) {
    // Puts these options under one heading in each command's help.
    constexpr const char* kGroup = "Global options";
    command.add_option("--account", common.account, "Account name (default: $ORLO_ACCOUNT)")
        ->group(kGroup);
    command.add_flag("--json", common.json, "Print results as JSON for scripts")->group(kGroup);
    command.add_flag("-v,--verbose", common.verbose, "Report each part and the upload's phases")
        ->group(kGroup);
    command
        .add_option("--log-file", common.logFile,
                    "Write the diagnostics log to this file (default: orlo-devtool-cli.log in "
                    "$XDG_STATE_HOME/orlo-devtool; level from ORLO_LOG_LEVEL)")
        ->group(kGroup);
}

// Required on both version commands. The value is checked case-insensitively against the three
// branch names.
void AddBranchOption(CLI::App& command, VersionOptions& options) {
    command.add_option("--branch", options.branch, "release, developer or qa")
        ->required()
        ->check(CLI::IsMember({"release", "developer", "qa"}, CLI::ignore_case));
}

}  // namespace

int main(int argc, char** argv) {
    // Before any thread starts, so every thread leaves Ctrl-C to the watch.
    InterruptWatch::Install();

    CLI::App app{
        "orlo-devtool-cli: publish game builds on the Orlo platform.\n"
        "Signs in with --account (or ORLO_ACCOUNT) and the password in ORLO_PASSWORD (or typed\n"
        "without echo on a terminal)."};
    app.footer(std::string(kEnvironmentHelp) + "\n" + kExitCodeHelp);
    app.set_version_flag("--version", std::string("orlo-devtool-cli ") + orlo::build::kVersion);
    // Parsing fails unless exactly one command is given.
    app.require_subcommand(1);

    CommonOptions common;
    AddGlobalOptions(app, common);

    // Shared by several commands. Only one command runs per invocation, so they do not collide.
    std::int32_t gameId = 0;
    std::int32_t packageId = 0;
    std::int32_t versionId = 0;

    CLI::App* games = app.add_subcommand("games", "List the games of the account");

    CLI::App* packages = app.add_subcommand("packages", "List the packages of a game");
    packages->add_option("--game", gameId, "Game id")->required();

    // Filled by the upload command's options and passed whole to `RunUpload`.
    UploadOptions upload;
    CLI::App* uploadCommand = app.add_subcommand(
        "upload", "Upload a zip file as a package of a game and register it (resumable)");
    uploadCommand->add_option("--game", upload.gameId, "Game id")->required();
    uploadCommand->add_option("--name", upload.packageName, "Package name (3 to 64 characters)")
        ->required();
    uploadCommand->add_option("file", upload.filePath, "The zip file (its name ends in .zip)")
        ->required();
    uploadCommand->add_option("--checkpoint-dir", upload.checkpointParent,
                              "Keep the checkpoint record here instead of beside the zip file");
    // Values outside 0 to 100 are refused at parse time with a parse error.
    uploadCommand
        ->add_option("--retries", upload.retries,
                     "Resume this many times after an interruption (default 2)")
        ->check(CLI::Range(0, 100));
    uploadCommand->add_flag("--wait", upload.wait,
                            "Wait until the package's build is done or failed");
    // Zero and negative values are refused for both the timeout and the poll interval.
    uploadCommand
        ->add_option("--wait-timeout", upload.waitTimeoutSeconds,
                     "Seconds to wait for the build (default 3600)")
        ->check(CLI::PositiveNumber);
    uploadCommand
        ->add_option("--poll-interval", upload.pollIntervalSeconds,
                     "Seconds between build state checks (default 10)")
        ->check(CLI::PositiveNumber);

    CLI::App* deletePackage = app.add_subcommand("delete-package", "Delete a package of a game");
    deletePackage->add_option("--game", gameId, "Game id")->required();
    deletePackage->add_option("--package", packageId, "Package id")->required();

    // Shared by version-name and create-version. Fields that version-name does not set keep their
    // defaults.
    VersionOptions version;
    CLI::App* versionName =
        app.add_subcommand("version-name", "Show the next version number of a branch");
    versionName->add_option("--game", version.gameId, "Game id")->required();
    AddBranchOption(*versionName, version);

    CLI::App* createVersion =
        app.add_subcommand("create-version", "Create a version of a game from a package");
    createVersion->add_option("--game", version.gameId, "Game id")->required();
    createVersion->add_option("--package", version.packageId, "Package id")->required();
    AddBranchOption(*createVersion, version);
    createVersion->add_option("--description", version.description, "What the version brings")
        ->required();

    CLI::App* deleteVersion = app.add_subcommand("delete-version", "Delete a version");
    deleteVersion->add_option("--version", versionId, "Version id")->required();

    // Runs after every command is declared, so each one gets the global options. All of them bind
    // to the same `CommonOptions`, so an option counts wherever it appears on the line.
    for (CLI::App* command : app.get_subcommands({}))
        AddGlobalOptions(*command, common);

    // Requests for help and the version also arrive as a `ParseError`. `app.exit` prints their
    // text and returns 0, which stays a success. Any other parse error is printed and exits with
    // the bad input code.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int code = app.exit(error);
        return code == 0 ? 0 : ToInt(ExitCode::BadInput);
    }

    // Starts only after parsing, because the log file option is needed. When the log cannot start,
    // its failure is returned before any command runs and no exit is logged.
    if (const std::optional<CliFailure> failure = StartCliLog(common.logFile, argc, argv))
        return Report(*failure);
    // Runs the one command that was parsed. The final return is reached only if no command
    // matched.
    const int exitCode = [&] {
        if (games->parsed())
            return RunGames(common);
        if (packages->parsed())
            return RunPackages(common, gameId);
        if (uploadCommand->parsed())
            return RunUpload(common, upload);
        if (deletePackage->parsed())
            return RunDeletePackage(common, gameId, packageId);
        if (versionName->parsed())
            return RunVersionName(common, version);
        if (createVersion->parsed())
            return RunCreateVersion(common, version);
        if (deleteVersion->parsed())
            return RunDeleteVersion(common, versionId);
        return ToInt(ExitCode::BadInput);
    }();
    // Records the exit code in the diagnostics log before returning it.
    LogCliExit(exitCode);
    return exitCode;
}
