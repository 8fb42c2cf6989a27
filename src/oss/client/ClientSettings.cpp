/*
 * Fills in the settings' defaults: a user agent naming the version and the platform chosen at
 * compile time, the default retry strategy, and the CA file from core.
 */
#include "oss/client/ClientSettings.h"

#include "core/BuildConfig.h"
#include "core/ServiceAddresses.h"
#include "oss/retry/DefaultRetryStrategy.h"

namespace CloudStorage::OSS {
namespace {

// Chosen by the preprocessor, for example "Linux".
constexpr const char* PlatformName() {
#if defined(_WIN32)
    return "Windows";
#elif defined(__APPLE__)
    return "macOS";
#elif defined(__linux__)
    return "Linux";
#else
    return "Unknown";
#endif
}

}  // namespace

std::string DefaultUserAgent() {
    return std::string("orlo-devtool/") + orlo::build::kVersion + " (" + PlatformName() + ")";
}

ClientSettings::ClientSettings()
    : userAgent(DefaultUserAgent()),
      retryStrategy(std::make_shared<DefaultRetryStrategy>()),
      caFile(orlo::core::CaFile()) {}

}  // namespace CloudStorage::OSS
