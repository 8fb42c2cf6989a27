#pragma once

#include <cstdint>
#include <iostream>
#include <memory>

#include "oss/http/HeaderMap.h"
#include "oss/http/TransferCallbacks.h"

namespace CloudStorage::OSS {

// Flag bit of a request: compare the CRC-64 of the body sent with the server's.
inline constexpr std::int32_t kCheckCrc64Flag = 1 << 2;

// What every storage request yields to build its HTTP message; built fresh for each attempt.
class ServiceRequest {
public:
    virtual ~ServiceRequest() = default;

    virtual HeaderMap BuildHeaders() const = 0;
    virtual ParameterMap BuildParameters() const = 0;
    // The request body, or none.
    virtual std::shared_ptr<std::iostream> BuildBody() const = 0;

    std::int32_t Flags() const { return flags_; }
    void SetFlags(std::int32_t flags) { flags_ = flags; }

    const BodyStreamFactory& ResponseStreamFactory() const { return responseStreamFactory_; }
    void SetResponseStreamFactory(BodyStreamFactory factory) {
        responseStreamFactory_ = std::move(factory);
    }

    const ProgressHandler& Progress() const { return progress_; }
    void* ProgressUserData() const { return progressUserData_; }
    void SetProgress(ProgressHandler handler, void* userData = nullptr) {
        progress_ = std::move(handler);
        progressUserData_ = userData;
    }

protected:
    ServiceRequest() = default;
    ServiceRequest(const ServiceRequest&) = default;
    ServiceRequest& operator=(const ServiceRequest&) = default;

private:
    std::int32_t flags_ = 0;
    BodyStreamFactory responseStreamFactory_ = DefaultBodyStreamFactory();
    ProgressHandler progress_;
    void* progressUserData_ = nullptr;
};

}  // namespace CloudStorage::OSS
