#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orlo::platform {

// The permanent hardware address of the first physical network adapter whose driver answers,
// as uppercase hex without separators (normally 12 digits); empty when there is none. Reads
// the address burnt into the adapter, not the configurable one. May block for a while: call it
// off the UI thread.
std::string QueryMachineAddress();

// "%02X" of each byte, in order.
std::string FormatHardwareAddress(std::span<const std::uint8_t> bytes);

// Asks one adapter's driver for its permanent address; nullopt when the driver does not answer.
using PermanentAddressReader =
    std::function<std::optional<std::vector<std::uint8_t>>(const std::string& adapter)>;

// The formatted address of the first adapter in `adapters` that `read` answers for.
std::optional<std::string> FirstPermanentAddress(const std::vector<std::string>& adapters,
                                                 const PermanentAddressReader& read);

#if defined(__linux__)
// Names of the adapters under `sysClassNet` (normally /sys/class/net) that have a device
// behind them (virtual, loopback, bridge and tunnel adapters have none), in interface-index
// order.
std::vector<std::string> ListPhysicalAdapters(const std::filesystem::path& sysClassNet);

// The permanent address of one adapter through the ethtool request ETHTOOL_GPERMADDR.
std::optional<std::vector<std::uint8_t>> ReadPermanentAddress(const std::string& adapter);
#endif

}  // namespace orlo::platform
