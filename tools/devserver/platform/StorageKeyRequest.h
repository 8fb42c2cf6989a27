#pragma once

#include <string>

#include "common/PlatformBucket.h"
#include "platform/Catalogue.h"
#include "platform/RequestEnvelope.h"
#include "platform/ServiceAnswer.h"

namespace orlo::devserver {

// Where issued keys may be used.
struct StorageGrant {
    std::string endpoint;  // host:port of the storage service
    std::string bucket = kPlatformBucket;
    std::int64_t lifetimeSeconds = 3600;
};

// "/CloudOss/GameSts": issues a temporary storage key with its security token for a game of the
// signed-in account (storage-token kind 3, directory kind 1) and records it for the storage
// service. "result": AccessKeyId, AccessKeySecret, SecurityToken, Expiration (ISO 8601 UTC),
// Endpoint, Bucket.
ServiceAnswer HandleStorageCredentials(Catalogue& catalogue, const RequestJson& request,
                                       const StorageGrant& grant);

}  // namespace orlo::devserver
