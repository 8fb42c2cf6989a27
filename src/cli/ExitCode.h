#pragma once

// The exit codes of orlo-devtool-cli, one per class of failure, so a build pipeline can react to
// each. Documented in `--help` and in the README.
namespace orlo::cli {

enum class ExitCode : int {
    Success = 0,
    BadInput = 2,            // wrong arguments, bad package file, unusable checkpoint folder
    SignInRefused = 3,       // the account service refused the account or password
    ServiceUnreachable = 4,  // no usable answer, or a server certificate refused (https)
    RequestRefused = 5,      // the platform service refused an operation (unknown id, rights)
    UploadFailed = 6,        // the package did not reach storage (resumable: run again)
    BuildFailed = 7,         // the package's build ended in a failure state
    BuildPending = 8,        // --wait gave up before the build reached a final state
    Cancelled = 130,         // Ctrl-C; an upload keeps its checkpoint record and resumes
    Terminated = 143,        // SIGTERM: cancels as Ctrl-C does
};

inline int ToInt(ExitCode code) {
    return static_cast<int>(code);
}

// The table above as text for `--help`.
inline constexpr const char* kExitCodeHelp =
    "Exit codes:\n"
    "  0    success\n"
    "  2    bad input: arguments, package file (no .zip name, missing, empty, unreadable, a\n"
    "       directory), a checkpoint folder that cannot be written (see --checkpoint-dir)\n"
    "  3    sign-in refused: check the account and ORLO_PASSWORD\n"
    "  4    service unreachable, or its https certificate refused: check the network, the\n"
    "       service address and ORLO_CA_FILE\n"
    "  5    request refused by the platform service (unknown game/package/version, rights)\n"
    "  6    upload failed: run the same command again to resume where it stopped; also when\n"
    "       the package file changed while it was being uploaded\n"
    "  7    build failed: the package's build ended in a failure state\n"
    "  8    build still running when --wait-timeout ran out\n"
    "  130  cancelled with Ctrl-C: the checkpoint record is kept, run again to resume\n"
    "  143  terminated (SIGTERM): cancelled as with Ctrl-C\n"
    "A registered package's id (or, with --json, the package) is printed on standard output,\n"
    "also when --wait then ends with 7, 8, 130 or 143.\n";

}  // namespace orlo::cli
