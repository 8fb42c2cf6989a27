/*
 * Gives callers a thin front over OssClientImpl. The constructors turn an endpoint and access keys
 * into a shared implementation that holds a SimpleCredentialsProvider. Every operation passes its
 * request unchanged to that implementation and returns its outcome. Because the implementation
 * sits behind a shared_ptr, copies of a StorageClient reach the same implementation.
 */
#include "oss/client/StorageClient.h"

#include "oss/auth/SimpleCredentialsProvider.h"

namespace CloudStorage::OSS {

// Delegates with an empty security token ({}), so both constructors build the implementation along
// one path.
StorageClient::StorageClient(std::string endpoint, std::string accessKeyId,
                             std::string accessKeySecret, const ClientSettings& settings)
    : StorageClient(std::move(endpoint), std::move(accessKeyId), std::move(accessKeySecret), {},
                    settings) {}

// The keys and the token are moved into one AccessCredentials, which is held by a
// SimpleCredentialsProvider that the implementation shares.
StorageClient::StorageClient(std::string endpoint, std::string accessKeyId,
                             std::string accessKeySecret, std::string securityToken,
                             const ClientSettings& settings)
    : impl_(std::make_shared<OssClientImpl>(
          std::move(endpoint),
          std::make_shared<SimpleCredentialsProvider>(AccessCredentials{
              std::move(accessKeyId), std::move(accessKeySecret), std::move(securityToken)}),
          settings)) {}

// Each operation below only forwards the request; argument checks, attempts and error mapping
// happen inside OssClientImpl.
OperationOutcome<PutObjectResult> StorageClient::PutObject(const PutObjectRequest& request) const {
    return impl_->PutObject(request);
}

OperationOutcome<PutObjectResult> StorageClient::UploadPart(
    const UploadPartRequest& request) const {
    return impl_->UploadPart(request);
}

OperationOutcome<InitiateMultipartUploadResult> StorageClient::InitiateMultipartUpload(
    const InitiateMultipartUploadRequest& request) const {
    return impl_->InitiateMultipartUpload(request);
}

OperationOutcome<CompleteMultipartUploadResult> StorageClient::CompleteMultipartUpload(
    const CompleteMultipartUploadRequest& request) const {
    return impl_->CompleteMultipartUpload(request);
}

OperationOutcome<ListPartsResult> StorageClient::ListParts(const ListPartsRequest& request) const {
    return impl_->ListParts(request);
}

OperationOutcome<GetObjectResult> StorageClient::GetObject(const GetObjectRequest& request) const {
    return impl_->GetObject(request);
}

}  // namespace CloudStorage::OSS
