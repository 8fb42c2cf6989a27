/*
 * Builds the request that finishes a multipart upload. It checks the bucket, the key and that the
 * part list is not empty, writes the parts as an XML body, and adds the upload id and optional
 * encoding type as query parameters.
 */
#include "oss/model/CompleteMultipartUploadRequest.h"

#include "oss/error/ArgumentCheck.h"

namespace CloudStorage::OSS {

CompleteMultipartUploadRequest::CompleteMultipartUploadRequest(std::string bucket, std::string key,
                                                               std::vector<PartRecord> parts,
                                                               std::string uploadId)
    : OssObjectRequest(std::move(bucket), std::move(key)),
      parts_(std::move(parts)),
      uploadId_(std::move(uploadId)) {}

// The base checks on bucket and key run first, so their error code wins over an empty part list.
std::int32_t CompleteMultipartUploadRequest::CheckArguments() const {
    if (const std::int32_t code = OssObjectRequest::CheckArguments(); code != kArgumentsValid) {
        return code;
    }
    return parts_.empty() ? kPartListEmpty : kArgumentsValid;
}

std::string CompleteMultipartUploadRequest::BodyText() const {
    // The service reads this exact layout; no line feed follows a "</Part>" or the document.
    std::string body = "<CompleteMultipartUpload>\n";
    // Parts are written in vector order, with no sorting or duplicate removal. Part 1 with ETag
    // "e" yields "<Part>\n  <PartNumber>1</PartNumber>\n  <ETag>e</ETag>\n</Part>".
    for (const PartRecord& part : parts_) {
        body += "<Part>\n";
        body += "  <PartNumber>" + std::to_string(part.partNumber) + "</PartNumber>\n";
        body += "  <ETag>" + part.eTag + "</ETag>\n";
        body += "</Part>";
    }
    body += "</CompleteMultipartUpload>";
    return body;
}

ParameterMap CompleteMultipartUploadRequest::ExtraParameters() const {
    // uploadId is always sent; encoding-type is sent only when it was set.
    ParameterMap parameters{{"uploadId", uploadId_}};
    if (encodingType_)
        parameters["encoding-type"] = *encodingType_;
    return parameters;
}

}  // namespace CloudStorage::OSS
