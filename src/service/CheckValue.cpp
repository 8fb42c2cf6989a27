/*
 * Both overloads encrypt their bytes through one Crypto++ pipeline, in which DES in CBC mode with
 * PKCS padding feeds an uppercase hex encoder that writes into the returned text.
 */
#include "service/CheckValue.h"

#include <cstring>

#include <cryptopp/des.h>
#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/modes.h>

namespace orlo::service {
namespace {

// The service's fixed key and initialisation vector (ASCII).
constexpr CryptoPP::byte kKey[CryptoPP::DES::DEFAULT_KEYLENGTH] = {'k', 'o', 'b', 'e',
                                                                   '7', 'r', 'n', 'd'};
constexpr CryptoPP::byte kIv[CryptoPP::DES::BLOCKSIZE] = {'8', '7', '6', '5', '4', '3', '2', '1'};

std::string EncryptBytesToHex(const CryptoPP::byte* bytes, std::size_t length) {
    std::string hex;
    try {
        CryptoPP::CBC_Mode<CryptoPP::DES>::Encryption encryption(kKey, sizeof kKey, kIv);
        // With pumpAll set to true, the whole pipeline runs inside the constructor; the pipeline
        // owns the filters passed by new and deletes them.
        CryptoPP::StringSource source(
            bytes, length, true,
            new CryptoPP::StreamTransformationFilter(
                encryption,
                new CryptoPP::HexEncoder(new CryptoPP::StringSink(hex), /*uppercase=*/true),
                CryptoPP::StreamTransformationFilter::PKCS_PADDING));
    } catch (const CryptoPP::Exception&) {
        // What was produced so far is the result; the request is still sent.
    }
    return hex;
}

}  // namespace

std::string EncryptToHex(const char* text) {
    if (!text)
        return EncryptBytesToHex(nullptr, 0);
    return EncryptBytesToHex(reinterpret_cast<const CryptoPP::byte*>(text), std::strlen(text));
}

std::string EncryptToHex(const std::string& text) {
    // Embedded NULs count here, unlike with the char* overload; an 8-byte text gains a full
    // padding block and gives 32 digits.
    return EncryptBytesToHex(reinterpret_cast<const CryptoPP::byte*>(text.data()), text.size());
}

}  // namespace orlo::service
