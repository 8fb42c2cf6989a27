#pragma once

#include <string>

// Service addresses fixed by the build; an environment variable of the same name
// (ORLO_ACCOUNT_SERVICE_URL, ORLO_DEVELOPER_SERVICE_URL, ORLO_WEB_URL, ORLO_STORAGE_ENDPOINT,
// ORLO_CA_FILE) overrides each at run time.
namespace orlo::core {

std::string AccountServiceUrl();
std::string DeveloperServiceUrl();
std::string WebPageUrl();
std::string StorageEndpoint();
// A PEM bundle of certificate authorities trusted for https to every service above, besides the
// system's store; empty for the system's store alone.
std::string CaFile();

}  // namespace orlo::core
