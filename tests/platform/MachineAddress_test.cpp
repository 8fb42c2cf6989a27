/*
 * Tests how a machine address is found. FormatHardwareAddress writes bytes as uppercase hex.
 * FirstPermanentAddress asks a reader about adapters in list order and takes the first answer. On
 * Linux, ListPhysicalAdapters picks adapters that have a device entry in a sysfs-style folder,
 * ordered by interface index. QueryMachineAddress must yield even-length uppercase hex, possibly
 * empty.
 */
#include "platform/MachineAddress.h"

#include <fstream>

#include <gtest/gtest.h>

#include "DevServerProcess.h"

namespace orlo::platform {
namespace {

using orlo::testing::TemporaryDirectory;

TEST(MachineAddressTest, FormatsEachByteAsTwoUppercaseHexDigits) {
    const std::uint8_t bytes[] = {0x00, 0x15, 0x5d, 0x0a, 0x1b, 0x2c};
    EXPECT_EQ(FormatHardwareAddress(bytes), "00155D0A1B2C");
    EXPECT_EQ(FormatHardwareAddress({}), "");
}

TEST(MachineAddressTest, FirstAdapterWhoseDriverAnswersWins) {
    const PermanentAddressReader reader =
        [](const std::string& adapter) -> std::optional<std::vector<std::uint8_t>> {
        if (adapter == "eth1")
            return std::vector<std::uint8_t>{0xaa, 0xbb, 0xcc, 1, 2, 3};
        if (adapter == "eth2")
            return std::vector<std::uint8_t>{1, 1, 1, 1, 1, 1};
        if (adapter == "silent0")
            return std::vector<std::uint8_t>{};
        return std::nullopt;
    };
    // eth0 gets no answer, so eth1's bytes win and eth2 is never used.
    EXPECT_EQ(FirstPermanentAddress({"eth0", "eth1", "eth2"}, reader), "AABBCC010203");
    // An empty byte list is still an answer: the search stops at silent0 with an empty string and
    // never reaches eth1.
    EXPECT_EQ(FirstPermanentAddress({"silent0", "eth1"}, reader), "");  // answered, no bytes
    // When no adapter answers, or the list is empty, the result is nullopt rather than an empty
    // string.
    EXPECT_EQ(FirstPermanentAddress({"eth0"}, reader), std::nullopt);
    EXPECT_EQ(FirstPermanentAddress({}, reader), std::nullopt);
}

#if defined(__linux__)
// A /sys/class/net look-alike: adapters with a "device" entry are physical.
class FakeSysClassNet {
public:
    // Writes the index into an ifindex file and, for a physical adapter, adds a device folder,
    // which is the entry that marks it physical.
    void Add(const std::string& name, int index, bool physical) {
        const auto adapter = root_.Path() / name;
        std::filesystem::create_directories(adapter);
        std::ofstream(adapter / "ifindex") << index << "\n";
        if (physical)
            std::filesystem::create_directories(adapter / "device");
    }
    const std::filesystem::path& Path() const { return root_.Path(); }

private:
    TemporaryDirectory root_;
};

TEST(MachineAddressTest, ListsPhysicalAdaptersInInterfaceIndexOrder) {
    FakeSysClassNet net;
    net.Add("lo", 1, false);
    net.Add("wlp3s0", 12, true);
    net.Add("enp0s31f6", 2, true);
    net.Add("docker0", 3, false);
    net.Add("br-lan", 4, false);
    net.Add("enx001", 10, true);
    // lo, docker0 and br-lan have no device entry and are left out; the rest follow their indexes
    // 2, 10 and 12.
    EXPECT_EQ(ListPhysicalAdapters(net.Path()),
              (std::vector<std::string>{"enp0s31f6", "enx001", "wlp3s0"}));
}

TEST(MachineAddressTest, MachineWithoutPhysicalAdaptersHasNoAddress) {
    FakeSysClassNet net;
    net.Add("lo", 1, false);
    net.Add("veth0", 2, false);
    EXPECT_TRUE(ListPhysicalAdapters(net.Path()).empty());
    // A missing root folder gives an empty list rather than an error.
    EXPECT_TRUE(ListPhysicalAdapters(net.Path() / "missing").empty());
}

TEST(MachineAddressTest, UnknownOrOverlongAdapterNamesGetNoAnswer) {
    EXPECT_EQ(ReadPermanentAddress("nosuchif0"), std::nullopt);
    EXPECT_EQ(ReadPermanentAddress(std::string(40, 'x')), std::nullopt);
    EXPECT_EQ(ReadPermanentAddress(""), std::nullopt);
}
#endif

TEST(MachineAddressTest, ThisMachinesAddressIsHexOrEmpty) {
    const std::string address = QueryMachineAddress();
    // Each byte becomes two hex digits, so the length must be even.
    EXPECT_EQ(address.size() % 2, 0u);
    EXPECT_EQ(address.find_first_not_of("0123456789ABCDEF"), std::string::npos) << address;
}

}  // namespace
}  // namespace orlo::platform
