#pragma once

#include <string>
#include <string_view>

namespace orlo::devserver {

// Accounts keep a salted SHA-256 of the password credential (the 32-digit MD5 of the password
// that clients send), never the credential itself.
struct PasswordDigest {
    std::string salt;  // hex
    std::string hash;  // hex
};

PasswordDigest MakePasswordDigest(std::string_view credential);
bool VerifyPassword(std::string_view credential, const PasswordDigest& stored);

// The credential a client sends for `password`: MD5 as 32 lowercase hex digits when shorter
// than 32 bytes, the text itself otherwise.
std::string PasswordCredentialOf(std::string_view password);

// `count` random bytes as lowercase hex.
std::string RandomHex(std::size_t count);

}  // namespace orlo::devserver
