#pragma once

#include <cstdint>
#include <string>

#include "service/PackageInformation.h"

// How a package of the catalogue is shown in the package list. Texts are 8-bit in the file-API
// code page, like the records they come from.
namespace orlo::ui {

// One row of the package list.
struct PackageDisplayRecord {
    std::int32_t packageId = 0;
    std::string name;
    std::int32_t sizeMiB = 0;
    std::string uploadTime;
    std::string digest;
    std::string torrentFileName;  // carried, not shown
    std::string stateText;
    std::string stateTone;  // PackageStateTone of the state
};

// The text of a build state; unknown states read as "准备构建".
std::string PackageStateText(std::int32_t packageState);

// The dynamic property of a state label that carries its tone, for the skin's style sheet.
inline constexpr char kStateToneProperty[] = "tone";

// How a state is coloured: "waiting", "progress", "success" or "failure" (the skin's tones).
const char* PackageStateTone(std::int32_t packageState);

// Local time "%y-%m-%d %H:%M:%S" of an upload; empty when the time cannot be converted.
std::string UploadTimeText(std::int32_t uploadServerTime);

PackageDisplayRecord MakePackageDisplayRecord(const service::PackageInformation& package);

}  // namespace orlo::ui
