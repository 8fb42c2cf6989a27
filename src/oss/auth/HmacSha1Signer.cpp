/*
 * Computes a version-1 request signature with OpenSSL's HMAC and Base64 encoder.
 */
#include "oss/auth/HmacSha1Signer.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace CloudStorage::OSS {

std::string HmacSha1Signer::Generate(const std::string& textToSign,
                                     const std::string& secret) const {
    if (textToSign.empty())
        return {};
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    // A failed HMAC call also gives an empty string.
    if (!HMAC(EVP_sha1(), secret.data(), static_cast<int>(secret.size()),
              reinterpret_cast<const unsigned char*>(textToSign.data()), textToSign.size(), digest,
              &digestLength)) {
        return {};
    }
    // Base64 of 20 bytes is 28 characters plus the terminator EVP_EncodeBlock writes.
    std::string encoded(4 * ((digestLength + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()), digest,
                                        static_cast<int>(digestLength));
    // EVP_EncodeBlock returns the count without the terminator, so resizing to it drops the
    // trailing NUL and 29 bytes become 28; a negative count leaves an empty string.
    encoded.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    return encoded;
}

}  // namespace CloudStorage::OSS
