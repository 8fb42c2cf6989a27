/*
 * Formats address bytes as hex, and walks a list of adapters through a reader that the caller
 * supplies, returning the first answer in that format.
 */
#include "platform/MachineAddress.h"

#include <cstdio>

namespace orlo::platform {

std::string FormatHardwareAddress(std::span<const std::uint8_t> bytes) {
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        char digits[3];
        // digits holds the two characters and the NUL; 0x0A gives "0A".
        std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(byte));
        hex += digits;
    }
    return hex;
}

std::optional<std::string> FirstPermanentAddress(const std::vector<std::string>& adapters,
                                                 const PermanentAddressReader& read) {
    for (const auto& adapter : adapters) {
        // Adapters are tried in list order; an answer with no bytes still ends the search and
        // gives an empty text.
        if (const auto bytes = read(adapter))
            return FormatHardwareAddress(*bytes);
    }
    return std::nullopt;
}

}  // namespace orlo::platform
