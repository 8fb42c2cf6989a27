#pragma once

#include <cstdint>
#include <string>

// What the user asked for, as parsed from the command line.
namespace orlo::cli {

struct CommonOptions {
    std::string account;  // empty: ORLO_ACCOUNT
    bool json = false;
    bool verbose = false;
    std::string logFile;  // empty: the default log file
};

struct UploadOptions {
    std::int32_t gameId = 0;
    std::string packageName;
    std::string filePath;
    std::string checkpointParent;  // empty: beside the zip file
    int retries = 2;
    bool wait = false;
    double waitTimeoutSeconds = 3600;
    double pollIntervalSeconds = 10;
};

struct VersionOptions {
    std::int32_t gameId = 0;
    std::int32_t packageId = 0;
    std::int32_t versionId = 0;
    std::string branch = "release";
    std::string description;
};

}  // namespace orlo::cli
