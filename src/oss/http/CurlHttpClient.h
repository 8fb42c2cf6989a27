#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "oss/client/ClientSettings.h"
#include "oss/http/HandlePool.h"
#include "oss/http/HttpClient.h"

namespace CloudStorage::OSS {

struct TransferContext;

// HTTP over pooled curl easy handles. Streams request bodies from their stream (only the
// announced "Content-Length" bytes), writes successful response bodies into the request's
// stream factory and error bodies into memory, computes the CRC-64 of the body bytes when asked,
// and rewinds both streams after a failed attempt so a retry repeats it exactly; curl may rewind
// the request body itself to resend a request on a fresh connection. A body that ends before its
// announced length stops the transfer at once (its file shrank), and so does a caller's callback
// that throws: the exception never passes through curl. Thread-safe: each call owns its handle
// and context.
class CurlHttpClient final : public HttpClient {
public:
    explicit CurlHttpClient(const ClientSettings& settings);
    ~CurlHttpClient() override;

    std::shared_ptr<HttpResponse> makeRequest(const std::shared_ptr<HttpRequest>& request) override;

    const HandlePool& Pool() const { return pool_; }

private:
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* context);
    static std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* context);
    static std::size_t OnRead(char* data, std::size_t size, std::size_t count, void* context);
    static int OnSeek(void* context, curl_off_t offset, int origin);
    static int OnProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    static int OnDebug(CURL* handle, curl_infotype type, char* data, std::size_t size, void*);

    // The callbacks' work; they may throw, the callbacks above never do.
    static void StoreHeaderLine(TransferContext& context, std::string_view line);
    static std::size_t WriteResponseBody(TransferContext& context, const char* data,
                                         std::size_t length);
    static std::size_t ReadRequestBody(TransferContext& context, char* data, std::size_t wanted);
    void FollowSpeedLimits(TransferContext& context) const;

    void ApplyConnectionOptions(CURL* handle) const;
    void ApplySpeedLimits(TransferContext& context) const;

    HandlePool pool_;
    std::string userAgent_;
    ProxyScheme proxyScheme_;
    std::string proxyHost_;
    std::int32_t proxyPort_;
    std::string proxyUserName_;
    std::string proxyPassword_;
    bool verifyTls_;
    std::string caPath_;
    std::string caFile_;
    std::string networkInterface_;
    std::shared_ptr<SpeedLimiter> sendRateLimiter_;
    std::shared_ptr<SpeedLimiter> receiveRateLimiter_;
};

}  // namespace CloudStorage::OSS
