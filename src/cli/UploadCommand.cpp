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
#include "upload/job/PackageRegistration.h"
#include "upload/job/PackageUpload.h"

namespace orlo::cli {
namespace {

using service::ResponseResult;

const CliFailure kCancelled{ExitCode::Cancelled, "cancelled",
                            "The checkpoint record is kept: run the same command again to resume."};

CliFailure UploadFailureToCli(const upload::UploadFailure& failure) {
    if (auto refused =
            StorageCertificateRefusal("uploading to storage", failure.code, failure.message)) {
        return *refused;
    }
    const std::string detail = failure.code + ": " + failure.message;
    switch (failure.index) {
        case upload::FailureIndex::Cancelled:
            return kCancelled;
        case upload::FailureIndex::AccessDenied:
            return {ExitCode::UploadFailed, "upload refused by storage (" + detail + ")",
                    "The account may not upload packages of this game."};
        case upload::FailureIndex::UnknownKey:
            return {ExitCode::UploadFailed,
                    "storage did not accept the upload keys (" + detail + ")",
                    "Run the command again for new keys; if it persists, contact the platform."};
        case upload::FailureIndex::TimedOut:
            return {ExitCode::UploadFailed, "upload timed out (" + detail + ")",
                    "Check the network, then run the same command again to resume."};
        case upload::FailureIndex::Interrupted:
            break;
    }
    return {ExitCode::UploadFailed, "upload failed (" + detail + ")",
            "Run the same command again: the upload resumes where it stopped."};
}

bool Retryable(const upload::UploadFailure& failure) {
    // A refused certificate comes back on every attempt.
    if (CloudStorage::OSS::IsCertificateFailureCode(failure.code))
        return false;
    return failure.index == upload::FailureIndex::Interrupted ||
           failure.index == upload::FailureIndex::TimedOut;
}

// The newest package of the game with this digest.
std::optional<service::PackageInformation> FindPackage(SignedInSession& opened, std::int32_t gameId,
                                                       const std::string& digest,
                                                       ResponseResult& result) {
    service::PackageList packages;
    result = opened.client->GetPackageList(gameId, opened.Token(), packages);
    std::optional<service::PackageInformation> found;
    for (const auto& package : packages) {
        if (package->md5 == digest && (!found || package->packageId > found->packageId))
            found = *package;
    }
    return found;
}

int WaitForBuild(SignedInSession& opened, const CommonOptions& common, const UploadOptions& options,
                 service::PackageInformation package) {
    const InterruptWatch& interrupts = InterruptWatch::Install();
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration<double>(options.waitTimeoutSeconds);
    std::int32_t shownState = -1;
    for (;;) {
        if (package.packageState != shownState) {
            std::fprintf(stderr, "build of package %d: %s (%d)\n", package.packageId,
                         BuildStateName(package.packageState).c_str(), package.packageState);
            shownState = package.packageState;
        }
        if (IsFinalBuildState(package.packageState))
            break;
        if (std::chrono::steady_clock::now() >= deadline) {
            return Report(
                {ExitCode::BuildPending,
                 "the build of package " + std::to_string(package.packageId) + " is still " +
                     BuildStateName(package.packageState),
                 "Follow it with the packages command, or wait longer (--wait-timeout)."});
        }
        const auto pause = std::chrono::duration<double>(options.pollIntervalSeconds);
        for (auto slept = std::chrono::duration<double>(0); slept < pause;
             slept += std::chrono::milliseconds(100)) {
            if (interrupts.Interrupted())
                return Report({ExitCode::Cancelled, "stopped waiting for the build",
                               "The package is registered; its build goes on."});
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ResponseResult result;
        std::optional<service::PackageInformation> latest =
            FindPackage(opened, options.gameId, package.md5, result);
        if (result == ResponseResult::Succeeded && latest)
            package = *latest;
        else if (result == ResponseResult::NoAnswer)
            std::fprintf(stderr, "no answer from the platform service; still waiting\n");
    }
    if (common.json)
        std::fputs(PackageJson(package).c_str(), stdout);
    else
        std::printf("%d\n", package.packageId);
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

}  // namespace

int RunUpload(const CommonOptions& common, const UploadOptions& options) {
    InterruptWatch& interrupts = InterruptWatch::Install();
    auto opened = OpenSession(common);
    if (auto* failure = std::get_if<CliFailure>(&opened))
        return Report(*failure);
    SignedInSession& session = std::get<SignedInSession>(opened);
    if (interrupts.Interrupted())
        return Report(kCancelled);

    upload::PendingPackage pending;
    pending.gameId = options.gameId;
    pending.filePath = options.filePath;
    pending.packageName = core::Utf8ToAnsi(options.packageName);
    upload::UploadJobSettings settings;
    settings.checkpointParent = options.checkpointParent;

    auto printer = std::make_shared<UploadProgressPrinter>(IsTerminal(stderr), common.verbose);
    auto packageUpload = std::make_shared<upload::PackageUpload>(pending, printer, settings);
    interrupts.SetCancelAction([packageUpload] { packageUpload->Cancel(); });
    if (interrupts.Interrupted())
        packageUpload->Cancel();

    if (std::optional<upload::UploadFailure> failure = packageUpload->Prepare()) {
        if (failure->index == upload::FailureIndex::Cancelled)
            return Report(kCancelled);
        return Report({ExitCode::BadInput, failure->message,
                       "Give the path of an existing, readable, non-empty zip file."});
    }
    const ResponseResult credentials =
        packageUpload->FetchCredentials(*session.client, session.Token());
    if (credentials != ResponseResult::Succeeded)
        return Report(ServiceFailure(credentials, "asking for storage credentials"));

    upload::UploadJobResult result = packageUpload->RunUploadJob();
    for (int attempt = 1; !result && Retryable(result.GetError()) && attempt <= options.retries &&
                          !packageUpload->IsCancelled();
         ++attempt) {
        std::fprintf(stderr, "upload interrupted (%s: %s); resuming, attempt %d of %d\n",
                     result.GetError().code.c_str(), result.GetError().message.c_str(), attempt + 1,
                     options.retries + 1);
        result = packageUpload->RunUploadJob();
    }
    interrupts.SetCancelAction({});
    if (!result)
        return Report(UploadFailureToCli(result.GetError()));

    const upload::PendingPackage uploaded = packageUpload->Package();
    const ResponseResult registered =
        upload::RegisterUploadedPackage(*session.client, uploaded, session.Token());
    if (registered != ResponseResult::Succeeded)
        return Report(ServiceFailure(registered, "registering the uploaded package"));

    ResponseResult listed;
    std::optional<service::PackageInformation> package =
        FindPackage(session, uploaded.gameId, uploaded.digest, listed);
    if (!package) {
        std::fprintf(stderr, "registered the package; it is not listed yet\n");
        return options.wait ? Report(ServiceFailure(listed, "finding the registered package"))
                            : ToInt(ExitCode::Success);
    }
    std::fprintf(stderr, "registered package %d (%s)\n", package->packageId,
                 core::AnsiToUtf8(package->packageName).c_str());
    if (options.wait)
        return WaitForBuild(session, common, options, *package);
    if (common.json)
        std::fputs(PackageJson(*package).c_str(), stdout);
    else
        std::printf("%d\n", package->packageId);
    return ToInt(ExitCode::Success);
}

}  // namespace orlo::cli
