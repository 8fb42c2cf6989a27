/*
 * Computes a body's CRC-64 and byte count, and optionally its MD5, as pieces arrive. It also
 * provides the hex and Base64 encodings used for digests.
 */
#include "storage/BodyDigest.h"

#include <isa-l/crc64.h>

namespace orlo::devserver {

BodyDigest::BodyDigest(bool withMd5) {
    if (withMd5) {
        md5_.reset(EVP_MD_CTX_new());
        EVP_DigestInit_ex(md5_.get(), EVP_md5(), nullptr);
    }
}

void BodyDigest::Update(const char* data, std::size_t length) {
    if (md5_)
        EVP_DigestUpdate(md5_.get(), data, length);
    // The CRC starts at 0 and each call continues from the last, so any split of the same bytes
    // gives the CRC of the whole body.
    crc64_ = crc64_ecma_refl(crc64_, reinterpret_cast<const unsigned char*>(data), length);
    size_ += length;
}

std::string BodyDigest::FinishMd5() {
    if (!md5_)
        return {};
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(md5_.get(), digest, &length);
    return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string Md5Of(const std::string& bytes) {
    BodyDigest digest(true);
    digest.Update(bytes.data(), bytes.size());
    return digest.FinishMd5();
}

std::string UpperHex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (const unsigned char byte : bytes) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0xF];
    }
    return hex;
}

std::string Base64(const std::string& bytes) {
    // Four characters for each started group of three bytes, plus one for the NUL that
    // EVP_EncodeBlock writes; 16 bytes need 24 + 1.
    std::string encoded(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                        reinterpret_cast<const unsigned char*>(bytes.data()),
                                        static_cast<int>(bytes.size()));
    // Cut back to the characters actually written, which drops that NUL; a failure gives an empty
    // string.
    encoded.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    return encoded;
}

}  // namespace orlo::devserver
