/*
 * Turns a machine credential into the adapter address it carries: the hex text is decrypted, its
 * check value is compared with the credential, and the plain text must be a JSON object whose only
 * member "mac" is a string of uppercase hex digits.
 */
#include "platform/MachineCredential.h"

#include <algorithm>

#include <rapidjson/document.h>

#include "platform/DesCheck.h"

namespace orlo::devserver {
namespace {

// 64 hex digits make at most 32 bytes of address.
constexpr std::size_t kMaxAddressDigits = 64;

bool IsUpperHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

}  // namespace

std::optional<std::string> ParseMachineCredential(std::string_view credential) {
    const auto plain = DesDecryptFromHex(credential);
    // The decryption takes either case; the credential is compared as clients write it.
    if (!plain || !CheckValueMatches(*plain, credential))
        return std::nullopt;
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(plain->c_str(), plain->size());
    // Exactly one member: {"mac":"0A1B","x":1} is refused even though its "mac" is valid.
    if (document.HasParseError() || !document.IsObject() || document.MemberCount() != 1)
        return std::nullopt;
    const auto mac = document.FindMember("mac");
    if (mac == document.MemberEnd() || !mac->value.IsString())
        return std::nullopt;
    std::string address(mac->value.GetString(), mac->value.GetStringLength());
    // An empty address passes all three tests, since all_of holds on an empty range and 0 is even.
    if (!std::all_of(address.begin(), address.end(), IsUpperHexDigit) || address.size() % 2 != 0 ||
        address.size() > kMaxAddressDigits) {
        return std::nullopt;
    }
    return address;
}

}  // namespace orlo::devserver
