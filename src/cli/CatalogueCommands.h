#pragma once

#include <cstdint>

#include "cli/CommandOptions.h"

// The commands over the platform catalogue; each signs in, runs and returns the exit code.
namespace orlo::cli {

int RunGames(const CommonOptions& common);
int RunPackages(const CommonOptions& common, std::int32_t gameId);
int RunDeletePackage(const CommonOptions& common, std::int32_t gameId, std::int32_t packageId);
int RunVersionName(const CommonOptions& common, const VersionOptions& options);
int RunCreateVersion(const CommonOptions& common, const VersionOptions& options);
int RunDeleteVersion(const CommonOptions& common, std::int32_t versionId);

// "release", "developer", "qa" (any case) to the branch number; -1 for anything else.
std::int32_t BranchNumber(const std::string& name);

}  // namespace orlo::cli
