/*
 * Derives the password credential sent at sign-in, and trims spaces from typed text. Typed UTF-16
 * input is trimmed, converted to UTF-8 and then hashed. Text of digest length or longer passes
 * through as it is.
 */
#include "service/PasswordCredential.h"

// Crypto++ offers MD5 only in its Weak namespace, which is enabled by defining this macro before
// the header is included.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/md5.h>

#include "core/TextConversion.h"

namespace orlo::service {
namespace {

// An MD5 digest written as hex has 32 characters.
constexpr std::size_t kDigestLength = 32;

template <typename Char>
std::basic_string<Char> Trim(std::basic_string_view<Char> text) {
    const auto first = text.find_first_not_of(Char(' '));
    // Empty or all-space text yields an empty result.
    if (first == text.npos)
        return {};
    const auto last = text.find_last_not_of(Char(' '));
    // For "  ab ", first is 2 and last is 3, so two characters, "ab", are kept.
    return std::basic_string<Char>(text.substr(first, last - first + 1));
}

std::string Md5LowerHex(std::string_view bytes) {
    std::string hex;
    CryptoPP::Weak::MD5 md5;
    CryptoPP::StringSource source(
        reinterpret_cast<const CryptoPP::byte*>(bytes.data()), bytes.size(), true,
        new CryptoPP::HashFilter(
            md5, new CryptoPP::HexEncoder(new CryptoPP::StringSink(hex), /*uppercase=*/false)));
    return hex;
}

}  // namespace

std::u16string TrimSpaces(std::u16string_view text) {
    return Trim(text);
}
std::string TrimSpaces(std::string_view text) {
    return Trim(text);
}

std::string MakePasswordCredential(std::string_view utf8Password) {
    // Any text of 32 or more bytes is returned unchanged, a remembered 32-digit digest included.
    if (utf8Password.size() >= kDigestLength)
        return std::string(utf8Password);
    // An empty password is hashed too, so the credential is never empty.
    return Md5LowerHex(utf8Password);
}

std::string MakePasswordCredential(std::u16string_view typedPassword) {
    // Trimming happens before conversion, so only U+0020 spaces are removed and the digest covers
    // the trimmed UTF-8 bytes.
    return MakePasswordCredential(core::WideToUtf8(TrimSpaces(typedPassword)));
}

}  // namespace orlo::service
