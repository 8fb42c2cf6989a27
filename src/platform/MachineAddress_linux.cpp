/*
 * Finds the adapters in sysfs that have a device behind them and orders them by interface index.
 * It then asks each adapter in turn for its permanent address, using an ethtool ioctl on a
 * datagram socket that is opened for that one request. QueryMachineAddress joins the two steps
 * through FirstPermanentAddress and turns no answer into an empty text.
 */
#include <algorithm>
#include <cstring>
#include <fstream>
#include <system_error>
#include <utility>

#include <linux/ethtool.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/MachineAddress.h"

namespace orlo::platform {
namespace {

// Owns a socket descriptor.
class SocketHandle {
public:
    // Takes ownership of the descriptor; a negative value, which socket returns on failure, marks
    // the handle empty and is never closed.
    explicit SocketHandle(int descriptor) : descriptor_(descriptor) {}
    ~SocketHandle() {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    SocketHandle(const SocketHandle&) = delete;
    SocketHandle& operator=(const SocketHandle&) = delete;

    explicit operator bool() const { return descriptor_ >= 0; }
    int get() const { return descriptor_; }

private:
    int descriptor_;
};

// Reads the adapter's ifindex file; a missing or unreadable file gives 0, so that adapter sorts
// first.
int InterfaceIndex(const std::filesystem::path& adapterDirectory) {
    std::ifstream file(adapterDirectory / "ifindex");
    int index = 0;
    return file >> index ? index : 0;
}

// The kernel's limit on hardware address length.
constexpr std::size_t kMaxAddressLength = 32;

// ethtool_perm_addr ends in a flexible array; the request buffer carries room for its data.
struct alignas(ethtool_perm_addr) PermanentAddressRequest {
    std::uint8_t bytes[sizeof(ethtool_perm_addr) + kMaxAddressLength] = {};

    // The alignas on the struct lets the start of the byte array serve as the header.
    ethtool_perm_addr* header() { return reinterpret_cast<ethtool_perm_addr*>(bytes); }
    const std::uint8_t* data() const { return bytes + sizeof(ethtool_perm_addr); }
};

}  // namespace

std::vector<std::string> ListPhysicalAdapters(const std::filesystem::path& sysClassNet) {
    std::vector<std::pair<int, std::string>> adapters;
    std::error_code error;
    // With the error_code form, an unreadable folder ends the loop at once and yields an empty
    // list instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(sysClassNet, error)) {
        std::error_code deviceError;
        if (!std::filesystem::exists(entry.path() / "device", deviceError))
            continue;
        adapters.emplace_back(InterfaceIndex(entry.path()), entry.path().filename().string());
    }
    // Pairs sort by index and then by name, so adapters whose index could not be read come first,
    // in name order.
    std::sort(adapters.begin(), adapters.end());
    std::vector<std::string> names;
    for (auto& adapter : adapters)
        names.push_back(std::move(adapter.second));
    return names;
}

std::optional<std::vector<std::uint8_t>> ReadPermanentAddress(const std::string& adapter) {
    // The name plus its NUL must fit in ifr_name; the zeroed ifreq supplies the NUL after the
    // memcpy.
    if (adapter.empty() || adapter.size() >= IFNAMSIZ)
        return std::nullopt;
    SocketHandle socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!socket)
        return std::nullopt;

    PermanentAddressRequest request;
    request.header()->cmd = ETHTOOL_GPERMADDR;
    request.header()->size = kMaxAddressLength;
    ifreq interfaceRequest{};
    std::memcpy(interfaceRequest.ifr_name, adapter.c_str(), adapter.size());
    interfaceRequest.ifr_data = reinterpret_cast<char*>(request.bytes);
    if (::ioctl(socket.get(), SIOCETHTOOL, &interfaceRequest) != 0)
        return std::nullopt;

    // The kernel writes the real address length back into size, and min keeps a larger claim
    // inside the buffer; e.g. Ethernet reports 6, which gives 6 bytes.
    const std::size_t length = std::min<std::size_t>(request.header()->size, kMaxAddressLength);
    return std::vector<std::uint8_t>(request.data(), request.data() + length);
}

std::string QueryMachineAddress() {
    return FirstPermanentAddress(ListPhysicalAdapters("/sys/class/net"), &ReadPermanentAddress)
        .value_or(std::string());
}

}  // namespace orlo::platform
