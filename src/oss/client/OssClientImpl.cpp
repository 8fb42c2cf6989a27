/*
 * Implements the storage client on top of Client. For each attempt, BuildHttpRequest turns an
 * OssRequest into a dated, sized and signed HTTP request with its URL, and HasResponseError adds a
 * CRC64 comparison to the status check. Execute checks the request's arguments, runs the retry
 * loop against the configured endpoint and packs the response into a ServiceResult. Every
 * operation calls Execute with its HTTP method and turns that result into its own type. Signing
 * uses HMAC-SHA1, with keys fetched from the credentials provider on each attempt.
 */
#include "oss/client/OssClientImpl.h"

#include <ctime>
#include <string>

#include "oss/auth/CanonicalStringBuilder.h"
#include "oss/client/Endpoint.h"
#include "oss/error/ArgumentCheck.h"
#include "oss/error/ClientStatus.h"
#include "oss/model/OssRequest.h"
#include "oss/model/XmlText.h"
#include "oss/utils/Log.h"
#include "oss/utils/Utils.h"

namespace CloudStorage::OSS {
namespace {

constexpr const char* kTag = "OssClientImpl";

// Bytes from the stream's read position to its end; the position is kept.
std::int64_t RemainingBytes(std::iostream& stream) {
    const std::streampos position = stream.tellg();
    stream.seekg(0, std::ios::end);
    const std::streampos end = stream.tellg();
    stream.seekg(position);
    // For a 100-byte stream that has been read up to byte 40, the result is 60.
    return static_cast<std::int64_t>(end - position);
}

// Encodes each name and value, then drops the leading '&': {"a":"1", "b":""} in that order gives
// "a=1&b", and no parameters give an empty query.
std::string QueryText(const ParameterMap& parameters) {
    std::string query;
    for (const auto& [name, value] : parameters) {
        query += "&" + StorageUrlEncode(name);
        if (!value.empty())
            query += "=" + StorageUrlEncode(value);
    }
    return query.empty() ? query : query.substr(1);
}

}  // namespace

// The signer is always HMAC-SHA1; the credentials provider is shared and is queried at every
// signing.
OssClientImpl::OssClientImpl(std::string endpoint, std::shared_ptr<CredentialsProvider> credentials,
                             const ClientSettings& settings)
    : Client(settings),
      endpoint_(std::move(endpoint)),
      credentials_(std::move(credentials)),
      signer_(std::make_shared<HmacSha1Signer>()) {}

std::shared_ptr<HttpRequest> OssClientImpl::BuildHttpRequest(const std::string& endpoint,
                                                             const ServiceRequest& request,
                                                             HttpMethod method) const {
    // Requests reach this method through Execute, which takes an OssRequest, and the downcast
    // relies on that.
    const auto& ossRequest = static_cast<const OssRequest&>(request);
    auto httpRequest = std::make_shared<HttpRequest>(method);
    httpRequest->SetResponseStreamFactory(request.ResponseStreamFactory());

    for (const auto& [name, value] : request.BuildHeaders())
        httpRequest->SetHeader(name, value);
    httpRequest->SetHeader("User-Agent", Settings().userAgent);
    // An x-oss-date header set by the request also becomes Date, so the signed date and the sent
    // one are the same.
    if (httpRequest->HasHeader("x-oss-date")) {
        httpRequest->SetHeader("Date", httpRequest->Header("x-oss-date"));
    }
    // Otherwise the date is the local clock plus the skew offset, so a correction made after a
    // failed attempt dates the next one.
    if (!httpRequest->HasHeader("Date")) {
        httpRequest->SetHeader("Date", GmtDateString(static_cast<std::int64_t>(std::time(nullptr)) +
                                                     RequestDateOffset()));
    }

    std::shared_ptr<std::iostream> body = request.BuildBody();
    if (!body) {
        // Without a body, GET and POST still send Content-Length 0, and other methods drop any
        // such header the request set.
        if (method == HttpMethod::Get || method == HttpMethod::Post) {
            httpRequest->SetHeader("Content-Length", "0");
        } else {
            httpRequest->RemoveHeader("Content-Length");
        }
    } else if (!httpRequest->HasHeader("Content-Length")) {
        // What will be sent from the current position on (the whole stream when it is at 0).
        httpRequest->SetHeader("Content-Length", std::to_string(RemainingBytes(*body)));
    }
    httpRequest->SetBody(std::move(body));

    const ParameterMap parameters = request.BuildParameters();
    // Signed only after every header above is in place, since the canonical string reads Date and
    // the x-oss- headers from the request; the URL is set afterwards.
    Sign(*httpRequest, ossRequest, parameters);

    const std::string hostPart =
        EndpointHostPart(endpoint, ossRequest.Bucket(), Settings().isCustomDomain);
    const std::string path = EndpointPath(endpoint, ossRequest.Bucket(), ossRequest.Key());
    if (LogEnabled(LogLevel::Debug)) {
        Log(LogLevel::Debug, kTag, "client(%p) request(%p) host:%s, path:%s",
            static_cast<const void*>(this), static_cast<const void*>(&request), hostPart.c_str(),
            path.c_str());
    }
    // The full parameter map becomes the encoded query, while the signature saw only the signed
    // subresources, unencoded.
    RequestUrl url = RequestUrl::Parse(hostPart);
    url.SetPath(path);
    url.SetQuery(QueryText(parameters));
    httpRequest->SetUrl(std::move(url));

    httpRequest->SetProgress(request.Progress(), request.ProgressUserData());
    // CRC64 is checked only when both the settings and the request's flags ask for it.
    if (Settings().enableCrc64 && (request.Flags() & kCheckCrc64Flag) != 0) {
        httpRequest->SetCheckCrc64(true);
    }
    return httpRequest;
}

void OssClientImpl::Sign(HttpRequest& httpRequest, const OssRequest& request,
                         const ParameterMap& parameters) const {
    // Fetched at every signing, so keys that the provider changes are used from the next attempt
    // on.
    const AccessCredentials credentials = credentials_->GetCredentials();
    // Set before the canonical string is built, so the token header is itself signed.
    if (!credentials.securityToken.empty()) {
        httpRequest.SetHeader("x-oss-security-token", credentials.securityToken);
    }
    // The resource uses the raw bucket and key whatever the endpoint style: bucket "b" and key
    // "d/x.txt" give "/b/d/x.txt", and no bucket gives "/".
    std::string resource = "/";
    if (!request.Bucket().empty())
        resource += request.Bucket() + "/";
    if (!request.Key().empty())
        resource += request.Key();

    const std::string canonical = CanonicalStringBuilder::Build(
        HttpMethodText(httpRequest.Method()), resource, httpRequest.Header("Date"),
        httpRequest.Headers(), parameters);
    const std::string signature = signer_->Generate(canonical, credentials.accessKeySecret);
    const std::string authorization = "OSS " + credentials.accessKeyId + ":" + signature;
    httpRequest.SetHeader("Authorization", authorization);
    if (LogEnabled(LogLevel::Debug)) {
        Log(LogLevel::Debug, kTag, "client(%p) request(%p) CanonicalString:%s",
            static_cast<const void*>(this), static_cast<const void*>(&request), canonical.c_str());
        Log(LogLevel::Debug, kTag, "client(%p) request(%p) Authorization:%s",
            static_cast<const void*>(this), static_cast<const void*>(&request),
            authorization.c_str());
    }
}

bool OssClientImpl::HasResponseError(HttpResponse& response) const {
    if (Client::HasResponseError(response))
        return true;
    const HttpRequest& request = response.Request();
    // No comparison is made for a request without the check, for a ranged request, whose body is
    // only part of the object, or when the server sends no CRC header.
    if (!request.CheckCrc64() || request.HasHeader("Range") ||
        !response.HasHeader("x-oss-hash-crc64ecma")) {
        return false;
    }
    const std::string serverText = response.Header("x-oss-hash-crc64ecma");
    // The header is read as an unsigned number and compared with the CRC64 computed over the
    // transfer.
    const std::uint64_t serverCrc = ParseUnsigned(serverText);
    const std::uint64_t clientCrc = request.TransferredCrc64();
    if (serverCrc == clientCrc)
        return false;
    // Rewriting the status makes Client treat the response as failed, so a mismatch goes through
    // the same error conversion and retry decision as a server error.
    response.SetStatusCode(kCrc64MismatchStatus);
    response.SetStatusMessage("Crc64 validation failed. Expected hash:" + serverText +
                              " not equal to calculated hash:" + std::to_string(clientCrc) +
                              ". Transferd bytes:" + std::to_string(request.TransferredBytes()) +
                              ". RequestId:" + response.Header("x-oss-request-id"));
    return true;
}

OperationOutcome<ServiceResult> OssClientImpl::Execute(const OssRequest& request,
                                                       HttpMethod method) {
    // Argument errors return before any network use, with kValidateErrorCode and the check's
    // message.
    if (const std::int32_t code = request.CheckArguments(); code != kArgumentsValid) {
        return StorageError{.code = kValidateErrorCode,
                            .message = ArgumentCheckMessage(code),
                            .requestId = {},
                            .hostId = {}};
    }
    AttemptOutcome attempt = AttemptRequest(endpoint_, request, method);
    // A transport failure, after any retries, becomes the operation's StorageError.
    if (!attempt)
        return StorageErrorFromTransport(attempt.GetError());
    const HttpResponse& response = *attempt.GetResult();
    ServiceResult result;
    result.requestId = response.Header("x-oss-request-id");
    // The payload is handed on unread; the operations below either parse it or pass it along.
    result.payload = response.Body();
    result.statusCode = response.StatusCode();
    result.headers = response.Headers();
    return result;
}

OperationOutcome<PutObjectResult> OssClientImpl::PutObject(const PutObjectRequest& request) {
    OperationOutcome<ServiceResult> outcome = Execute(request, HttpMethod::Put);
    if (!outcome)
        return std::move(outcome).GetError();
    ServiceResult& result = outcome.GetResult();
    // A plain upload passes on both the headers and the payload, while a part upload below uses
    // the headers only.
    return PutObjectResult::FromResponse(result.headers, result.payload);
}

OperationOutcome<PutObjectResult> OssClientImpl::UploadPart(const UploadPartRequest& request) {
    OperationOutcome<ServiceResult> outcome = Execute(request, HttpMethod::Put);
    if (!outcome)
        return std::move(outcome).GetError();
    return PutObjectResult::FromResponse(outcome.GetResult().headers);
}

OperationOutcome<InitiateMultipartUploadResult> OssClientImpl::InitiateMultipartUpload(
    const InitiateMultipartUploadRequest& request) {
    OperationOutcome<ServiceResult> outcome = Execute(request, HttpMethod::Post);
    if (!outcome)
        return std::move(outcome).GetError();
    // The whole body is read and then parsed; a body that does not parse fails with
    // "InitiateMultipartUploadError".
    InitiateMultipartUploadResult result =
        InitiateMultipartUploadResult::Parse(ReadAll(outcome.GetResult().payload.get()));
    if (!result.parseDone) {
        return StorageError{.code = "InitiateMultipartUploadError",
                            .message = "Parsing InitiateMultipartUploadResult fail",
                            .requestId = {},
                            .hostId = {}};
    }
    // The request id comes from the response header and is set only after a successful parse.
    result.requestId = outcome.GetResult().requestId;
    return result;
}

OperationOutcome<CompleteMultipartUploadResult> OssClientImpl::CompleteMultipartUpload(
    const CompleteMultipartUploadRequest& request) {
    OperationOutcome<ServiceResult> outcome = Execute(request, HttpMethod::Post);
    if (!outcome)
        return std::move(outcome).GetError();
    // Unlike the other parsers, this one gets both the headers and the body.
    CompleteMultipartUploadResult result = CompleteMultipartUploadResult::FromResponse(
        outcome.GetResult().headers, outcome.GetResult().payload);
    if (!result.parseDone) {
        return StorageError{
            .code = "CompleteMultipartUpload", .message = {}, .requestId = {}, .hostId = {}};
    }
    result.requestId = outcome.GetResult().requestId;
    return result;
}

OperationOutcome<ListPartsResult> OssClientImpl::ListParts(const ListPartsRequest& request) {
    OperationOutcome<ServiceResult> outcome = Execute(request, HttpMethod::Get);
    if (!outcome)
        return std::move(outcome).GetError();
    // As with InitiateMultipartUpload, the body is read to the end before parsing, and the request
    // id is set only on success.
    ListPartsResult result = ListPartsResult::Parse(ReadAll(outcome.GetResult().payload.get()));
    if (!result.parseDone) {
        return StorageError{
            .code = "ListParts", .message = "Parse Error", .requestId = {}, .hostId = {}};
    }
    result.requestId = outcome.GetResult().requestId;
    return result;
}

OperationOutcome<GetObjectResult> OssClientImpl::GetObject(const GetObjectRequest& request) {
    OperationOutcome<ServiceResult> outcome = Execute(request, HttpMethod::Get);
    if (!outcome)
        return std::move(outcome).GetError();
    // Passes the whole ServiceResult on, with no parse check of its own.
    return GetObjectResult::FromResponse(outcome.GetResult());
}

}  // namespace CloudStorage::OSS
