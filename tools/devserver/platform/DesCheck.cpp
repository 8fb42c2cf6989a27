/*
 * Produces and reads the DES-CBC check values: a fixed key and IV, the PKCS padding that the
 * Crypto++ filter applies by default, and uppercase hex on the wire. Matching re-encrypts the text
 * and compares strings; it does not decrypt the value.
 */
#include "platform/DesCheck.h"

#include <algorithm>
#include <cctype>

#include <cryptopp/des.h>
#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/modes.h>

namespace orlo::devserver {
namespace {

// Key and IV are eight bytes each, the key and block size of DES.
const CryptoPP::byte kKey[] = {'k', 'o', 'b', 'e', '7', 'r', 'n', 'd'};
const CryptoPP::byte kIv[] = {'8', '7', '6', '5', '4', '3', '2', '1'};

const CryptoPP::byte* Bytes(std::string_view text) {
    return reinterpret_cast<const CryptoPP::byte*>(text.data());
}

}  // namespace

std::string DesEncryptToHex(std::string_view text) {
    std::string hex;
    CryptoPP::CBC_Mode<CryptoPP::DES>::Encryption encryption(kKey, sizeof kKey, kIv);
    // The source owns the chain of filters created with new and deletes it; `true` pumps all input
    // at once.
    CryptoPP::StringSource source(
        Bytes(text), text.size(), true,
        new CryptoPP::StreamTransformationFilter(
            encryption, new CryptoPP::HexEncoder(new CryptoPP::StringSink(hex), true)));
    return hex;
}

std::optional<std::string> DesDecryptFromHex(std::string_view hex) {
    const bool isHex = std::all_of(hex.begin(), hex.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) != 0;
    });
    // 16 hex digits make one 8-byte DES block; an empty or partial-block value is refused before
    // any decryption.
    if (hex.empty() || !isHex || hex.size() % 16 != 0)
        return std::nullopt;
    std::string plain;
    try {
        CryptoPP::CBC_Mode<CryptoPP::DES>::Decryption decryption(kKey, sizeof kKey, kIv);
        CryptoPP::StringSource source(
            Bytes(hex), hex.size(), true,
            new CryptoPP::HexDecoder(new CryptoPP::StreamTransformationFilter(
                decryption, new CryptoPP::StringSink(plain))));
    } catch (const CryptoPP::Exception&) {
        // Wrong padding after decryption throws from the filter and becomes nullopt.
        return std::nullopt;
    }
    return plain;
}

bool CheckValueMatches(std::string_view text, std::string_view checkValue) {
    // Case matters: lowercase hex of the right bytes does not match. An empty value is refused
    // without encrypting.
    return !checkValue.empty() && checkValue == DesEncryptToHex(text);
}

}  // namespace orlo::devserver
