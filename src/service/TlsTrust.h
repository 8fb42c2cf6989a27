#pragma once

#include <string>

#include <curl/curl.h>

namespace orlo::service {

// Makes `handle` verify https servers (certificate chain and host name) against the system's
// store and, when one is set, the extra CA file of core::CaFile(). Returns that file's path
// (empty when none), for reporting a file that cannot be read.
std::string ApplyTlsTrust(CURL* handle);

}  // namespace orlo::service
