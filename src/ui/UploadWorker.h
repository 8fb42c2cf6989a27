#pragma once

#include <memory>
#include <string>

namespace orlo::service {
class ServiceClient;
}
namespace orlo::upload {
class PackageUpload;
}

// The detached threads on which an upload window's upload runs. Each keeps the upload (and so
// the running job and its storage client) alive until it returns, whatever happens to the window
// meanwhile; results travel only through the upload's observer. `client` must outlive them.
namespace orlo::ui {

// First attempt: digest and size, storage credentials, then the job.
void StartUploadWorker(std::shared_ptr<upload::PackageUpload> upload,
                       service::ServiceClient& client, std::string developerToken);

// A further attempt after a failure, resuming the same upload from its checkpoint record. Fresh
// credentials are asked for first, since temporary keys may have expired meanwhile; when none
// come, the previous ones stay. An upload whose preparation failed is prepared again, as a job
// without a digest would name the object wrongly.
void StartRetryWorker(std::shared_ptr<upload::PackageUpload> upload, service::ServiceClient& client,
                      std::string developerToken);

}  // namespace orlo::ui
