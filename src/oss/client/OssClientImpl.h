#pragma once

#include <memory>
#include <string>

#include "oss/auth/CredentialsProvider.h"
#include "oss/auth/HmacSha1Signer.h"
#include "oss/client/Client.h"
#include "oss/error/OperationOutcome.h"
#include "oss/model/CompleteMultipartUploadRequest.h"
#include "oss/model/CompleteMultipartUploadResult.h"
#include "oss/model/GetObjectRequest.h"
#include "oss/model/GetObjectResult.h"
#include "oss/model/InitiateMultipartUploadRequest.h"
#include "oss/model/InitiateMultipartUploadResult.h"
#include "oss/model/ListPartsRequest.h"
#include "oss/model/ListPartsResult.h"
#include "oss/model/PutObjectRequest.h"
#include "oss/model/PutObjectResult.h"
#include "oss/model/ServiceResult.h"
#include "oss/model/UploadPartRequest.h"

namespace CloudStorage::OSS {

class OssRequest;

// The object storage operations over the retry loop: each checks its request's arguments
// (nothing is sent when they fail), runs the attempts against the endpoint and reads the typed
// result. Thread-safe; keeps no state between calls beyond the client's clock offset.
class OssClientImpl final : public Client {
public:
    OssClientImpl(std::string endpoint, std::shared_ptr<CredentialsProvider> credentials,
                  const ClientSettings& settings);

    OperationOutcome<PutObjectResult> PutObject(const PutObjectRequest& request);
    OperationOutcome<PutObjectResult> UploadPart(const UploadPartRequest& request);
    OperationOutcome<InitiateMultipartUploadResult> InitiateMultipartUpload(
        const InitiateMultipartUploadRequest& request);
    OperationOutcome<CompleteMultipartUploadResult> CompleteMultipartUpload(
        const CompleteMultipartUploadRequest& request);
    OperationOutcome<ListPartsResult> ListParts(const ListPartsRequest& request);
    OperationOutcome<GetObjectResult> GetObject(const GetObjectRequest& request);

    const std::string& Endpoint() const { return endpoint_; }

protected:
    std::shared_ptr<HttpRequest> BuildHttpRequest(const std::string& endpoint,
                                                  const ServiceRequest& request,
                                                  HttpMethod method) const override;
    // Adds the CRC-64 comparison: a 2xx whose "x-oss-hash-crc64ecma" differs from the CRC-64
    // of the bytes moved becomes status 100001.
    bool HasResponseError(HttpResponse& response) const override;

private:
    OperationOutcome<ServiceResult> Execute(const OssRequest& request, HttpMethod method);
    void Sign(HttpRequest& httpRequest, const OssRequest& request,
              const ParameterMap& parameters) const;

    const std::string endpoint_;
    const std::shared_ptr<CredentialsProvider> credentials_;
    const std::shared_ptr<HmacSha1Signer> signer_;
};

}  // namespace CloudStorage::OSS
