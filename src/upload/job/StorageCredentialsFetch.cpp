/*
 * Fetches temporary package-upload keys from the service, then sets the package bucket and the
 * build's storage endpoint on them.
 */
#include "upload/job/StorageCredentialsFetch.h"

#include "core/ServiceAddresses.h"
#include "upload/job/UploadDestination.h"

namespace orlo::upload {
namespace {

constexpr std::int32_t kPackageStorageToken = 3;
constexpr std::int32_t kPackageDirectory = 1;

}  // namespace

StorageCredentialsFetch FetchStorageCredentials(service::ServiceClient& client, std::int32_t gameId,
                                                const std::string& developerToken) {
    StorageCredentialsFetch fetch;
    fetch.result = client.GetStorageCredentials(gameId, developerToken, kPackageStorageToken,
                                                kPackageDirectory, fetch.credentials);
    // Set after the call whatever its result, so even a failed fetch carries the bucket and the
    // endpoint.
    fetch.credentials.bucket = kPackageBucket;
    fetch.credentials.endpoint = core::StorageEndpoint();
    return fetch;
}

}  // namespace orlo::upload
