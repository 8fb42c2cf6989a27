#pragma once

#include <optional>
#include <string>

#include "cli/CliFailure.h"
#include "service/TransferFailure.h"

namespace orlo::cli {

// When https verification refused a server, the failure to report for `what` (exit code 4, with
// the check that failed, the host and what to do); otherwise nullopt. Nothing was sent then.
std::optional<CliFailure> CertificateRefusal(const std::string& what,
                                             const service::TransferFailure& failure);

// The same for a storage error (its code and message) of an upload.
std::optional<CliFailure> StorageCertificateRefusal(const std::string& what,
                                                    const std::string& errorCode,
                                                    const std::string& message);

}  // namespace orlo::cli
