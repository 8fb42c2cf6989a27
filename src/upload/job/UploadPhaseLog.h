#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "service/ClientRequest.h"
#include "upload/job/PendingPackage.h"
#include "upload/job/UploadJobObserver.h"
#include "upload/job/UploadJobSettings.h"

// The diagnostics log's lines for the phases of a package's road: digest, the start of a job,
// initiate (or the record's resumed upload), parts with their counts, complete, registration,
// each with sizes and times. Storage keys and tokens never appear in them.
namespace orlo::upload {

using PhaseDuration = std::chrono::steady_clock::duration;

// Says whether the digest came from the digest cache (`cacheUsed` tells whether there is one).
void LogDigestPhase(const PendingPackage& package, PhaseDuration duration, bool cacheUsed);
void LogPreparationFailure(const PendingPackage& package, const UploadFailure& failure);
void LogJobStart(const PendingPackage& package, const std::string& objectKey,
                 const UploadJobSettings& settings);
// The phases one job went through, from its statistics, and how it ended.
void LogJobPhases(const PendingPackage& package, const UploadJobResult& result);
void LogRegistration(const PendingPackage& package, service::ResponseResult result,
                     PhaseDuration duration);

}  // namespace orlo::upload
