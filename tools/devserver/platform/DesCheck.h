#pragma once

#include <optional>
#include <string>
#include <string_view>

// The service side of the DES-CBC check values that clients attach to account and checked
// requests and to the machine credential.
namespace orlo::devserver {

// Uppercase hex of the DES-CBC (PKCS #5) encryption of `text` under the service key.
std::string DesEncryptToHex(std::string_view text);

// The plain text of a hex check value; nullopt when it is not hex, not whole blocks, or its
// padding is wrong.
std::optional<std::string> DesDecryptFromHex(std::string_view hex);

// Whether `checkValue` is the check value of `text`, byte for byte: uppercase hex, as clients
// write it.
bool CheckValueMatches(std::string_view text, std::string_view checkValue);

}  // namespace orlo::devserver
