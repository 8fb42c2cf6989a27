#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "oss/client/ClientSettings.h"
#include "oss/error/Outcome.h"
#include "oss/error/TransportError.h"
#include "oss/http/CurlHttpClient.h"
#include "oss/http/HttpMethod.h"
#include "oss/http/HttpRequest.h"
#include "oss/http/HttpResponse.h"
#include "oss/model/ServiceRequest.h"

namespace CloudStorage::OSS {

// The retry loop under every operation: builds a freshly dated and signed HTTP request per
// attempt, sends it, corrects the request clock after a "RequestTimeTooSkewed" refusal, and asks
// the retry strategy whether and when to try again. Thread-safe; any number of operations may
// run at once.
class Client {
public:
    explicit Client(const ClientSettings& settings);
    virtual ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Aborts requests in flight and fails every later one with "ClientError:100002". Final.
    void DisableRequest();
    bool IsEnabled() const;

    const ClientSettings& Settings() const { return settings_; }
    // Seconds added to the local clock for the "Date" header.
    std::int64_t RequestDateOffset() const { return requestDateOffset_.load(); }
    const CurlHttpClient& Transport() const { return *httpClient_; }

protected:
    using AttemptOutcome = Outcome<std::shared_ptr<HttpResponse>, TransportError>;

    AttemptOutcome AttemptRequest(const std::string& endpoint, const ServiceRequest& request,
                                  HttpMethod method);

    // One attempt's message: headers, body, date, signature, URL.
    virtual std::shared_ptr<HttpRequest> BuildHttpRequest(const std::string& endpoint,
                                                          const ServiceRequest& request,
                                                          HttpMethod method) const = 0;
    // True when the attempt failed: no response or a status outside 2xx. May rewrite the
    // response's status to say why.
    virtual bool HasResponseError(HttpResponse& response) const;

private:
    void AdjustClockFromServer(const TransportError& error);

    // Shared by all threads; a late or stale value only shifts one request's date.
    std::atomic<std::int64_t> requestDateOffset_{0};
    const ClientSettings settings_;
    std::shared_ptr<CurlHttpClient> httpClient_;
};

}  // namespace CloudStorage::OSS
