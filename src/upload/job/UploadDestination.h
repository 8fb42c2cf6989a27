#pragma once

#include <cstdint>
#include <string>

#include "upload/job/PendingPackage.h"

// Where a package goes in storage and where its checkpoint record is kept. Both depend only on
// the game and the file's digest, so every attempt on the same file resumes the same upload.
namespace orlo::upload {

inline constexpr const char* kPackageBucket = "bucket-qv-game";

// game id + "/app/" + game id + "_" + digest + the last four characters of the path (".zip").
std::string ObjectKeyFor(const PendingPackage& package);

// A directory named after the zip file, game id and digest, ending in a separator: beside the zip
// file, or inside `parentDirectory` when that is given.
std::string CheckpointDirectoryFor(const PendingPackage& package,
                                   const std::string& parentDirectory = {});

}  // namespace orlo::upload
