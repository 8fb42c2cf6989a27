#pragma once

#include <memory>
#include <string>

#include "oss/client/ClientSettings.h"
#include "oss/client/OssClientImpl.h"

namespace CloudStorage::OSS {

// The storage client callers hold: one endpoint, one set of keys, one handle pool. Every
// operation blocks its calling thread and returns an `OperationOutcome`; any number of threads
// may call at once. Copies share the same underlying client.
class StorageClient {
public:
    StorageClient(std::string endpoint, std::string accessKeyId, std::string accessKeySecret,
                  const ClientSettings& settings = ClientSettings());
    // With a security token the keys are temporary; the token goes with every request.
    StorageClient(std::string endpoint, std::string accessKeyId, std::string accessKeySecret,
                  std::string securityToken, const ClientSettings& settings = ClientSettings());

    OperationOutcome<PutObjectResult> PutObject(const PutObjectRequest& request) const;
    OperationOutcome<PutObjectResult> UploadPart(const UploadPartRequest& request) const;
    OperationOutcome<InitiateMultipartUploadResult> InitiateMultipartUpload(
        const InitiateMultipartUploadRequest& request) const;
    OperationOutcome<CompleteMultipartUploadResult> CompleteMultipartUpload(
        const CompleteMultipartUploadRequest& request) const;
    OperationOutcome<ListPartsResult> ListParts(const ListPartsRequest& request) const;
    OperationOutcome<GetObjectResult> GetObject(const GetObjectRequest& request) const;

    // Cancels: transfers in flight abort, waits end, later requests fail with
    // "ClientError:100002". There is no way back.
    void DisableRequest() const { impl_->DisableRequest(); }
    bool IsEnabled() const { return impl_->IsEnabled(); }

    const ClientSettings& Settings() const { return impl_->Settings(); }
    const OssClientImpl& Impl() const { return *impl_; }

private:
    std::shared_ptr<OssClientImpl> impl_;
};

}  // namespace CloudStorage::OSS
