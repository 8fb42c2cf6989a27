/*
 * Runs an upload's first attempt or a retry on a detached thread that holds its own reference to
 * the upload and its own copy of the token, while the service client is captured by reference. A
 * retry chooses its path from the upload's state. A cancelled upload runs its job only to report
 * the cancel. One without a digest goes through Start again. Any other gets fresh credentials when
 * the service gives some, then resumes its job.
 */
#include "ui/UploadWorker.h"

#include <thread>
#include <utility>

#include "service/ServiceClient.h"
#include "upload/job/PackageUpload.h"
#include "upload/job/StorageCredentialsFetch.h"

namespace orlo::ui {
namespace {

void Retry(upload::PackageUpload& upload, service::ServiceClient& client,
           const std::string& developerToken) {
    if (upload.IsCancelled()) {
        upload.RunUploadJob();  // reports the cancel and sends nothing
        return;
    }
    const upload::PendingPackage package = upload.Package();
    if (package.digest.empty()) {
        upload.Start(client, developerToken);
        return;
    }
    upload::StorageCredentialsFetch fetch =
        upload::FetchStorageCredentials(client, package.gameId, developerToken);
    // A successful answer with an empty access key id is ignored as well, so the credentials
    // already set stay.
    if (fetch.result == service::ResponseResult::Succeeded &&
        !fetch.credentials.accessKeyId.empty()) {
        upload.SetCredentials(std::move(fetch.credentials));
    }
    upload.RunUploadJob();
}

}  // namespace

void StartUploadWorker(std::shared_ptr<upload::PackageUpload> upload,
                       service::ServiceClient& client, std::string developerToken) {
    std::thread([upload = std::move(upload), &client, token = std::move(developerToken)] {
        upload->Start(client, token);
    }).detach();
}

void StartRetryWorker(std::shared_ptr<upload::PackageUpload> upload, service::ServiceClient& client,
                      std::string developerToken) {
    std::thread([upload = std::move(upload), &client, token = std::move(developerToken)] {
        Retry(*upload, client, token);
    }).detach();
}

}  // namespace orlo::ui
