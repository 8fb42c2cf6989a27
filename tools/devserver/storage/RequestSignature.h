#pragma once

#include <string>

#include <httplib.h>

#include "storage/StorageAddress.h"

namespace orlo::devserver {

// The version-1 signature check, written from the protocol independently of the client: the
// canonical string is rebuilt from the request as received.
std::string CanonicalStringOf(const httplib::Request& request, const StorageAddress& address);

// Base64 of HMAC-SHA1(secret, text).
std::string SignText(const std::string& text, const std::string& secret);

// Constant-time comparison of two signatures.
bool SignaturesEqual(const std::string& expected, const std::string& given);

}  // namespace orlo::devserver
