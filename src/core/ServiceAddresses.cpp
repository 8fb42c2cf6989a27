/*
 * Each address is read from its environment variable on every call, with no caching, falling back
 * to a constant from the build configuration.
 */
#include "core/ServiceAddresses.h"

#include <cstdlib>

#include "core/BuildConfig.h"

namespace orlo::core {
namespace {

std::string FromEnvironment(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as unset and yields the build's value.
    return value && *value ? value : fallback;
}

}  // namespace

std::string AccountServiceUrl() {
    return FromEnvironment("ORLO_ACCOUNT_SERVICE_URL", build::kAccountServiceUrl);
}

std::string DeveloperServiceUrl() {
    return FromEnvironment("ORLO_DEVELOPER_SERVICE_URL", build::kDeveloperServiceUrl);
}

std::string WebPageUrl() {
    return FromEnvironment("ORLO_WEB_URL", build::kWebUrl);
}

std::string StorageEndpoint() {
    return FromEnvironment("ORLO_STORAGE_ENDPOINT", build::kStorageEndpoint);
}

std::string CaFile() {
    return FromEnvironment("ORLO_CA_FILE", build::kCaFile);
}

}  // namespace orlo::core
