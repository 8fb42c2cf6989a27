#pragma once

#include <string>

#include "service/ServiceClient.h"
#include "upload/job/PendingPackage.h"

namespace orlo::upload {

// Registers an uploaded package with the platform service (name, digest and size in MiB for its
// game) and logs the registration phase. Blocks on the network.
// `refusal` keeps what the service said when it refused.
service::ResponseResult RegisterUploadedPackage(service::ServiceClient& client,
                                                const PendingPackage& package,
                                                const std::string& developerToken,
                                                service::ServiceRefusal& refusal);
service::ResponseResult RegisterUploadedPackage(service::ServiceClient& client,
                                                const PendingPackage& package,
                                                const std::string& developerToken);

}  // namespace orlo::upload
