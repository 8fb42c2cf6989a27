/*
 * Hashes password credentials for storage: each credential is salted with 16 random bytes (32 hex
 * digits) and digested with SHA-256 as "salt:credential". Verification redoes that digest with the
 * stored salt and compares the two in constant time.
 */
#include "platform/PasswordDigest.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace orlo::devserver {
namespace {

std::string ToHex(const unsigned char* bytes, std::size_t count) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (std::size_t i = 0; i < count; ++i) {
        // High nibble first: the byte 0xAB becomes "ab".
        hex += kDigits[bytes[i] >> 4];
        hex += kDigits[bytes[i] & 0x0f];
    }
    return hex;
}

std::string Digest(const EVP_MD* algorithm, std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // EVP_Digest sets `length` for the algorithm (32 bytes for SHA-256, 16 for MD5), so the hex
    // text is twice that long.
    if (EVP_Digest(data.data(), data.size(), digest, &length, algorithm, nullptr) != 1) {
        throw std::runtime_error("digest failed");
    }
    return ToHex(digest, length);
}

std::string SaltedHash(std::string_view salt, std::string_view credential) {
    std::string material(salt);
    material += ':';
    material += credential;
    return Digest(EVP_sha256(), material);
}

}  // namespace

std::string RandomHex(std::size_t count) {
    std::vector<unsigned char> bytes(count);
    // RAND_bytes returns 1 on success; any other result throws instead of returning a salt.
    if (RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) {
        throw std::runtime_error("no random bytes");
    }
    return ToHex(bytes.data(), count);
}

PasswordDigest MakePasswordDigest(std::string_view credential) {
    PasswordDigest digest{RandomHex(16), {}};
    digest.hash = SaltedHash(digest.salt, credential);
    return digest;
}

bool VerifyPassword(std::string_view credential, const PasswordDigest& stored) {
    const std::string hash = SaltedHash(stored.salt, credential);
    // Sizes are compared first because CRYPTO_memcmp compares only the given length; its running
    // time does not depend on where the bytes differ.
    return hash.size() == stored.hash.size() &&
           CRYPTO_memcmp(hash.data(), stored.hash.data(), hash.size()) == 0;
}

std::string PasswordCredentialOf(std::string_view password) {
    // Text of 32 bytes or more passes through unchanged as the credential; shorter text becomes
    // the 32 lowercase hex digits of its MD5.
    if (password.size() >= 32)
        return std::string(password);
    return Digest(EVP_md5(), password);
}

}  // namespace orlo::devserver
