#pragma once

#include "oss/client/StorageClient.h"
#include "oss/error/OperationOutcome.h"
#include "oss/model/PutObjectResult.h"
#include "upload/resumable/UploadObjectRequest.h"
#include "upload/resumable/UploadStatistics.h"

namespace CloudStorage::OSS {

// Stores the request's file as one object and blocks until done. A file no larger than one part
// goes up with a single PutObject and keeps no record; a larger one as a resumable multipart
// upload (`ResumableUploader`). Invalid arguments fail with "ValidateError" and nothing is sent.
// `DisableRequest` on the client from another thread cancels with "ClientError:100002".
OperationOutcome<PutObjectResult> UploadObject(const StorageClient& client,
                                               const UploadObjectRequest& request);

// The same, also telling what the run did.
OperationOutcome<PutObjectResult> UploadObject(const StorageClient& client,
                                               const UploadObjectRequest& request,
                                               UploadStatistics& statistics);

}  // namespace CloudStorage::OSS
