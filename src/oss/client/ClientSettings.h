#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "oss/http/TransferCallbacks.h"
#include "oss/retry/RetryStrategy.h"

namespace CloudStorage::OSS {

enum class ProxyScheme { Http = 0, Https = 1 };

// Configuration of a storage client, copied by value into every object that keeps it. The
// defaults are what the upload uses.
struct ClientSettings {
    ClientSettings();

    // "orlo-devtool/<version> (<platform>)".
    std::string userAgent;
    // Size limit of the curl handle pool.
    std::uint32_t maxConnections = 16;
    std::int32_t connectTimeoutMs = 10000;
    // A transfer that moves less than one byte per second for this long (whole seconds) fails.
    std::int32_t stallTimeoutMs = 5000;
    std::shared_ptr<RetryStrategy> retryStrategy;
    ProxyScheme proxyScheme = ProxyScheme::Http;
    std::string proxyHost;  // no proxy when empty
    std::int32_t proxyPort = 0;
    std::string proxyUserName;
    std::string proxyPassword;
    // TLS peer and host verification; on unless a test or a private endpoint turns it off.
    bool verifyTls = true;
    std::string caPath;
    // Trusted besides the system's store: the build's or the environment's ORLO_CA_FILE.
    std::string caFile;
    // The endpoint is the bucket's own domain: the bucket never goes in front of the host.
    bool isCustomDomain = false;
    bool enableCrc64 = true;
    // Correct the request date from the server's time after a "RequestTimeTooSkewed" refusal.
    bool enableClockSkewAdjustment = true;
    std::shared_ptr<SpeedLimiter> sendRateLimiter;
    std::shared_ptr<SpeedLimiter> receiveRateLimiter;
    std::string networkInterface;
};

// "orlo-devtool/" + version + " (" + platform name + ")".
std::string DefaultUserAgent();

}  // namespace CloudStorage::OSS
