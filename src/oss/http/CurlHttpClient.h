#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "oss/client/ClientSettings.h"
#include "oss/http/HandlePool.h"
#include "oss/http/HttpClient.h"

namespace CloudStorage::OSS {

struct TransferContext;

// HTTP over pooled curl easy handles. Streams request bodies from their stream (only the
// announced "Content-Length" bytes), writes successful response bodies into the request's
// stream factory and error bodies into memory, computes the CRC-64 of the body bytes when asked,
// and rewinds both streams after a failed attempt so a retry repeats it exactly. Thread-safe:
// each call owns its handle and context.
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
    static int OnProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    static int OnDebug(CURL* handle, curl_infotype type, char* data, std::size_t size, void*);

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
