/*
 * Declares the request object a transport sends. It extends the shared header-and-body message
 * with a method, a parsed URL, a factory for the stream that receives the response body, a
 * progress handler with opaque user data, and a CRC-64 switch. The caller fills these in before
 * sending. The transport reads them and then stores the CRC-64 and byte count of the body it moved
 * through SetTransferStatistics.
 */
#pragma once

#include <cstdint>

#include "oss/http/HttpMessage.h"
#include "oss/http/HttpMethod.h"
#include "oss/http/RequestUrl.h"
#include "oss/http/TransferCallbacks.h"

namespace CloudStorage::OSS {

// One attempt of a storage request, ready to send. The transport writes the transfer statistics
// (CRC-64 and byte count of the body sent or received) back into it.
class HttpRequest : public HttpMessage {
public:
    // The method defaults to GET, so a request built with no arguments is a read.
    explicit HttpRequest(HttpMethod method = HttpMethod::Get) : method_(method) {}

    HttpMethod Method() const { return method_; }
    const RequestUrl& Url() const { return url_; }
    void SetUrl(RequestUrl url) { url_ = std::move(url); }

    const BodyStreamFactory& ResponseStreamFactory() const { return responseStreamFactory_; }
    void SetResponseStreamFactory(BodyStreamFactory factory) {
        responseStreamFactory_ = std::move(factory);
    }

    const ProgressHandler& Progress() const { return progress_; }
    void* ProgressUserData() const { return progressUserData_; }
    // The handler and its user data are set together. The user-data pointer is stored as given and
    // is never deleted here.
    void SetProgress(ProgressHandler handler, void* userData) {
        progress_ = std::move(handler);
        progressUserData_ = userData;
    }

    bool CheckCrc64() const { return checkCrc64_; }
    void SetCheckCrc64(bool on) { checkCrc64_ = on; }

    std::uint64_t TransferredCrc64() const { return transferredCrc64_; }
    std::int64_t TransferredBytes() const { return transferredBytes_; }
    void SetTransferStatistics(std::uint64_t crc64, std::int64_t bytes) {
        transferredCrc64_ = crc64;
        transferredBytes_ = bytes;
    }

private:
    HttpMethod method_;
    RequestUrl url_;
    // Starts with the in-memory factory, so a request has a stream factory unless a caller sets an
    // empty one.
    BodyStreamFactory responseStreamFactory_ = DefaultBodyStreamFactory();
    ProgressHandler progress_;
    void* progressUserData_ = nullptr;
    bool checkCrc64_ = false;
    // Both statistics stay zero until SetTransferStatistics is called.
    std::uint64_t transferredCrc64_ = 0;
    std::int64_t transferredBytes_ = 0;
};

}  // namespace CloudStorage::OSS
