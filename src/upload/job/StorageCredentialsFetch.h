#pragma once

#include <cstdint>
#include <string>

#include "service/ServiceClient.h"
#include "service/StorageCredentials.h"

namespace orlo::upload {

struct StorageCredentialsFetch {
    service::ResponseResult result = service::ResponseResult::NoAnswer;
    // Keys as the service gave them (empty when it did not), with the package bucket and the
    // storage endpoint of the build.
    service::StorageCredentials credentials;
};

// Asks the platform for temporary keys to upload a package of `gameId` (storage token kind 3,
// directory kind 1). Blocks; must not run on a UI thread.
StorageCredentialsFetch FetchStorageCredentials(service::ServiceClient& client, std::int32_t gameId,
                                                const std::string& developerToken);

}  // namespace orlo::upload
