/*
 * Runs the upload command: checks the arguments, signs in, prepares the package, fetches storage
 * credentials, uploads with retries, registers the package, finds its id in the package list and,
 * on request, waits for its build. Each step that fails returns through Report with the exit code
 * of its class. While the PackageUpload exists, an interrupt cancels it through the InterruptWatch
 * action; the action is cleared once uploading ends, and later steps poll Interrupted instead. The
 * package id goes to standard output last, also when waiting ends in failure.
 */
#include "cli/UploadCommand.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>

#include "cli/BuildState.h"
#include "cli/CatalogueOutput.h"
#include "cli/CertificateRefusal.h"
#include "cli/InterruptWatch.h"
#include "cli/SignIn.h"
#include "cli/SignedInSession.h"
#include "cli/Terminal.h"
#include "cli/UploadProgressPrinter.h"
#include "core/TextConversion.h"
#include "oss/http/CertificateCheck.h"
#include "upload/job/JobFailureCodes.h"
#include "upload/job/PackagePreparation.h"
#include "upload/job/PackageRegistration.h"
#include "upload/job/PackageUpload.h"

namespace orlo::cli {
namespace {

using service::ResponseResult;

// A registered package may take a moment to show in the package list.
constexpr int kListingAttempts = 5;
// Five attempts with four 500 ms pauses between them give the listing about 2 seconds to show the
// package.
constexpr auto kListingPause = std::chrono::milliseconds(500);

// checkpointKept decides whether the user is told that a rerun resumes; callers that stop before
// the upload job ran pass false.
CliFailure Cancelled(bool checkpointKept) {
    const InterruptWatch& interrupts = InterruptWatch::Install();
    return {interrupts.CancelExitCode(), interrupts.CancelWord(),
            checkpointKept ? "The checkpoint record is kept: run the same command again to resume."
                           : ""};
}

// Certificate refusals, a changed file and an unusable checkpoint folder are recognised by code
// first; the remaining failures are sorted by failure index.
CliFailure UploadFailureToCli(const upload::UploadFailure& failure, const std::string& filePath) {
    if (auto refused =
            StorageCertificateRefusal("uploading to storage", failure.code, failure.message)) {
        return *refused;
    }
    if (failure.code == upload::kPackageFileChangedCode) {
        return {ExitCode::UploadFailed,
                "the package file changed while it was being uploaded (" + filePath + ")",
                "Let whatever writes the file finish, then run the same command again; nothing "
                "was registered."};
    }
    // An unusable checkpoint folder is the user's choice of folder, so it is bad input (exit 2),
    // not an upload failure.
    if (failure.code == upload::kCheckpointDirectoryUnusableCode) {
        return {ExitCode::BadInput, failure.message,
                "Choose a folder where the checkpoint record can be written with "
                "--checkpoint-dir."};
    }
    const std::string detail = failure.code + ": " + failure.message;
    // The hint promises a resume only when the checkpoint record survived the failure.
    const std::string resumes =
        failure.checkpointKept ? ": the upload resumes where it stopped." : ".";
    switch (failure.index) {
        case upload::FailureIndex::Cancelled:
            return Cancelled(failure.checkpointKept);
        case upload::FailureIndex::AccessDenied:
            return {ExitCode::UploadFailed, "upload refused by storage (" + detail + ")",
                    "The account may not upload packages of this game."};
        case upload::FailureIndex::UnknownKey:
            return {ExitCode::UploadFailed,
                    "storage did not accept the upload keys (" + detail + ")",
                    "Run the command again for new keys; if it persists, contact the platform."};
        case upload::FailureIndex::TimedOut:
            return {ExitCode::UploadFailed, "upload timed out (" + detail + ")",
                    "Check the network, then run the same command again" + resumes};
        // Interrupted falls through to the generic upload failure below.
        case upload::FailureIndex::Interrupted:
            break;
    }
    return {ExitCode::UploadFailed, "upload failed (" + detail + ")",
            "Run the same command again" + resumes};
}

// Failures a further attempt may get past: interruptions and time-outs of the transfer. Not a
// refused argument, an unusable checkpoint folder, a file that changed under the upload or a
// refused certificate.
bool Retryable(const upload::UploadFailure& failure) {
    if (failure.code == "ValidateError" || failure.code == upload::kPackageFileChangedCode ||
        failure.code == upload::kCheckpointDirectoryUnusableCode ||
        CloudStorage::OSS::IsCertificateFailureCode(failure.code)) {
        return false;
    }
    return failure.index == upload::FailureIndex::Interrupted ||
           failure.index == upload::FailureIndex::TimedOut;
}

// The newest package of the game with this digest.
std::optional<service::PackageInformation> FindPackage(SignedInSession& opened, std::int32_t gameId,
                                                       const std::string& digest,
                                                       ResponseResult& result) {
    service::PackageList packages;
    // The list call's answer is handed back through `result`, since nullopt alone cannot tell a
    // failed call from a missing package.
    result = opened.client->GetPackageList(gameId, opened.Token(), packages);
    // Several packages can share a digest when the same file was uploaded more than once; the
    // highest package id is taken as the newest.
    std::optional<service::PackageInformation> found;
    for (const auto& package : packages) {
        if (package->md5 == digest && (!found || package->packageId > found->packageId))
            found = *package;
    }
    return found;
}

// The registered package as the platform lists it; a few tries, as the list may lag behind.
std::optional<service::PackageInformation> FindRegisteredPackage(SignedInSession& opened,
                                                                 std::int32_t gameId,
                                                                 const std::string& digest,
                                                                 ResponseResult& result) {
    for (int attempt = 1;; ++attempt) {
        std::optional<service::PackageInformation> package =
            FindPackage(opened, gameId, digest, result);
        // This makes at most kListingAttempts list calls, and `result` holds the answer of the
        // last one.
        if (package || attempt == kListingAttempts)
            return package;
        std::this_thread::sleep_for(kListingPause);
    }
}

// Standard output tells which package was registered, whatever happens after.
void PrintPackage(const CommonOptions& common, const service::PackageInformation& package) {
    // With --json the whole package is printed; otherwise only its id on one line, for a script to
    // read.
    if (common.json)
        std::fputs(PackageJson(package).c_str(), stdout);
    else
        std::printf("%d\n", package.packageId);
    std::fflush(stdout);
}

// Follows the build until its state is final; `package` ends as the last state seen. Prints
// nothing on standard output.
int WaitForBuild(SignedInSession& opened, const UploadOptions& options,
                 service::PackageInformation& package) {
    const InterruptWatch& interrupts = InterruptWatch::Install();
    // The deadline is fixed once, so pauses and slow list calls all count toward --wait-timeout
    // (3600 s by default).
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration<double>(options.waitTimeoutSeconds);
    // Starting at -1 makes the first pass print the state, unless the platform reports -1 itself.
    std::int32_t shownState = -1;
    for (;;) {
        if (package.packageState != shownState) {
            std::fprintf(stderr, "build of package %d: %s (%d)\n", package.packageId,
                         BuildStateName(package.packageState).c_str(), package.packageState);
            shownState = package.packageState;
        }
        if (IsFinalBuildState(package.packageState))
            break;
        // The deadline is checked only after the state was found not final, so a build that ends
        // right at the deadline still counts as done.
        if (std::chrono::steady_clock::now() >= deadline) {
            return Report(
                {ExitCode::BuildPending,
                 "the build of package " + std::to_string(package.packageId) + " is still " +
                     BuildStateName(package.packageState),
                 "Follow it with the packages command, or wait longer (--wait-timeout)."});
        }
        const auto pause = std::chrono::duration<double>(options.pollIntervalSeconds);
        // The pause is slept in 100 ms steps so that an interrupt is noticed within about 100 ms;
        // the default 10 s interval makes 100 steps.
        for (auto slept = std::chrono::duration<double>(0); slept < pause;
             slept += std::chrono::milliseconds(100)) {
            if (interrupts.Interrupted()) {
                return Report({interrupts.CancelExitCode(), "stopped waiting for the build",
                               "The package is registered; its build goes on."});
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ResponseResult result;
        std::optional<service::PackageInformation> latest =
            FindPackage(opened, options.gameId, package.md5, result);
        // A refused call or a missing package keeps the last state seen and waits on without a
        // message; only NoAnswer is mentioned.
        if (result == ResponseResult::Succeeded && latest)
            package = *latest;
        else if (result == ResponseResult::NoAnswer)
            std::fprintf(stderr, "no answer from the platform service; still waiting\n");
    }
    // A final state that is no failure state counts as a finished build.
    if (IsFailedBuildState(package.packageState)) {
        return Report({ExitCode::BuildFailed,
                       "the build of package " + std::to_string(package.packageId) +
                           " failed: " + BuildStateName(package.packageState) + " (" +
                           std::to_string(package.packageState) + ")",
                       "See the build log on the platform, fix the package and upload again."});
    }
    std::fprintf(stderr, "build of package %d done\n", package.packageId);
    return ToInt(ExitCode::Success);
}

// Runs attempts until one succeeds, a failure is final or the retries are used up. Every
// further attempt asks for new keys first, as temporary ones expire.
upload::UploadJobResult UploadWithRetries(upload::PackageUpload& packageUpload,
                                          SignedInSession& session, const UploadOptions& options) {
    upload::UploadJobResult result = packageUpload.RunUploadJob();
    // Retries count the attempts after the first: with the default of 2 the job runs at most 3
    // times. A cancel, or a failure that Retryable rejects, ends the loop early.
    for (int attempt = 1; !result && Retryable(result.GetError()) && attempt <= options.retries &&
                          !packageUpload.IsCancelled();
         ++attempt) {
        std::fprintf(stderr, "upload interrupted (%s: %s); resuming, attempt %d of %d\n",
                     result.GetError().code.c_str(), result.GetError().message.c_str(), attempt + 1,
                     options.retries + 1);
        // When no new keys come, the attempt still runs with the previous ones, which may have
        // expired.
        if (!packageUpload.RefreshCredentials(*session.client, session.Token()))
            std::fprintf(stderr, "no new storage keys; trying with the previous ones\n");
        result = packageUpload.RunUploadJob();
    }
    return result;
}

}  // namespace

std::optional<CliFailure> CheckUploadArguments(const UploadOptions& options) {
    if (!upload::HasZipFileName(options.filePath)) {
        return CliFailure{ExitCode::BadInput,
                          options.filePath + " is no zip file: its name must end in \".zip\"",
                          "Upload the build as a zip archive whose name ends in \".zip\"."};
    }
    // The length is counted in wide characters after conversion, not in UTF-8 bytes: three
    // two-byte letters are 6 bytes but count as 3.
    const std::size_t length = core::Utf8ToWide(options.packageName).size();
    if (length < 3 || length > 64) {
        return CliFailure{ExitCode::BadInput, "the package name needs 3 to 64 characters",
                          "Give --name a name of 3 to 64 characters (UTF-8)."};
    }
    return std::nullopt;
}

int RunUpload(const CommonOptions& common, const UploadOptions& options) {
    if (std::optional<CliFailure> failure = CheckUploadArguments(options))
        return Report(*failure);
    InterruptWatch& interrupts = InterruptWatch::Install();
    auto opened = OpenSession(common);
    if (auto* failure = std::get_if<CliFailure>(&opened))
        return Report(*failure);
    SignedInSession& session = std::get<SignedInSession>(opened);
    // An interrupt that came while signing in is reported here, before any upload work starts.
    if (interrupts.Interrupted())
        return Report(Cancelled(false));

    upload::PendingPackage pending;
    pending.gameId = options.gameId;
    pending.filePath = options.filePath;
    pending.packageName = core::Utf8ToAnsi(options.packageName);
    upload::UploadJobSettings settings;
    settings.checkpointParent = options.checkpointParent;

    auto printer = std::make_shared<UploadProgressPrinter>(IsTerminal(stderr), common.verbose);
    auto packageUpload = std::make_shared<upload::PackageUpload>(pending, printer, settings);
    // The action holds its own shared_ptr, so the upload stays alive for as long as the watch's
    // thread may still call Cancel.
    interrupts.SetCancelAction([packageUpload] { packageUpload->Cancel(); });
    // Checked after setting the action so that no interrupt is lost: one that came earlier is seen
    // here, and a later one runs the action.
    if (interrupts.Interrupted())
        packageUpload->Cancel();

    if (std::optional<upload::UploadFailure> failure = packageUpload->Prepare()) {
        if (failure->index == upload::FailureIndex::Cancelled)
            return Report(Cancelled(false));
        // A file that changed while it was being prepared gets the upload's own message; any other
        // preparation failure is treated as a bad package file.
        if (failure->code == upload::kPackageFileChangedCode)
            return Report(UploadFailureToCli(*failure, packageUpload->Package().filePath));
        return Report({ExitCode::BadInput, failure->message,
                       "Give the path of an existing, readable, non-empty zip file."});
    }
    const ResponseResult credentials =
        packageUpload->FetchCredentials(*session.client, session.Token());
    if (credentials != ResponseResult::Succeeded)
        return Report(ServiceFailure(credentials, "asking for storage credentials"));

    const upload::UploadJobResult result = UploadWithRetries(*packageUpload, session, options);
    // Cleared once uploading ends, so a later interrupt no longer reaches the finished upload; the
    // steps below poll Interrupted instead.
    interrupts.SetCancelAction({});
    // Taken from the upload, not from `pending`, because it carries the digest that registration
    // and the listing rely on.
    const upload::PendingPackage uploaded = packageUpload->Package();
    if (!result)
        return Report(UploadFailureToCli(result.GetError(), uploaded.filePath));

    const ResponseResult registered =
        upload::RegisterUploadedPackage(*session.client, uploaded, session.Token());
    if (registered != ResponseResult::Succeeded)
        return Report(ServiceFailure(registered, "registering the uploaded package"));

    ResponseResult listed;
    std::optional<service::PackageInformation> package =
        FindRegisteredPackage(session, uploaded.gameId, uploaded.digest, listed);
    if (!package) {
        // Without its id a pipeline cannot go on with the package: that is no success.
        CliFailure failure =
            ServiceFailure(listed == ResponseResult::Succeeded ? ResponseResult::Rejected : listed,
                           "finding the registered package (MD5 " + uploaded.digest + ")");
        failure.hint = "The package was registered; find its id with the packages command.";
        return Report(failure);
    }
    std::fprintf(stderr, "registered package %d (%s)\n", package->packageId,
                 core::AnsiToUtf8(package->packageName).c_str());
    int exitCode = ToInt(ExitCode::Success);
    // Without --wait, an interrupt after the upload still ends the run with its cancel exit code,
    // even though the package is registered and printed.
    if (options.wait)
        exitCode = WaitForBuild(session, options, *package);
    else if (interrupts.Interrupted())
        exitCode = ToInt(interrupts.CancelExitCode());
    // Printed after waiting, whatever the result, so the id reaches standard output also with exit
    // 7, 8, 130 or 143; with --wait the JSON carries the last state seen.
    PrintPackage(common, *package);
    return exitCode;
}

}  // namespace orlo::cli
