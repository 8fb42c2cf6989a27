#pragma once

#include <string>

namespace orlo::service {

// The check value of the account and checked envelopes: DES-CBC with PKCS #5 padding under the
// service's fixed key and IV, as uppercase hexadecimal (16 digits per started 8-byte block,
// 16 for the empty text). A cipher failure yields what was produced before it, in practice
// an empty text.
std::string EncryptToHex(const char* text);
std::string EncryptToHex(const std::string& text);

}  // namespace orlo::service
