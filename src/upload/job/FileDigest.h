#pragma once

#include <stop_token>
#include <string>

namespace orlo::upload {

// MD5 of the whole file as 32 upper-case hex digits; empty when the file cannot be read or the
// stop is requested before the end. Reads in large blocks so a cancel is noticed quickly.
std::string ComputeFileDigest(const std::string& filePath, std::stop_token stop = {});

}  // namespace orlo::upload
