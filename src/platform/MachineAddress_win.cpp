// Machine address on Windows: WMI lists the network adapters that have a hardware address and
// are not software adapters; the first whose NDIS driver reports a permanent address wins.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <comdef.h>
#include <ntddndis.h>
#include <wbemidl.h>
#include <winioctl.h>

#include <cstdint>
#include <cwchar>
#include <optional>
#include <span>
#include <string>

#include "platform/MachineAddress.h"

namespace orlo::platform {
namespace {

// The WQL filter keeps only adapters that report a MAC address and whose PNP device id does not
// begin with ROOT.
constexpr wchar_t kAdapterQuery[] =
    L"SELECT * FROM Win32_NetworkAdapter WHERE (MACAddress IS NOT NULL) AND "
    L"(NOT (PNPDeviceID LIKE 'ROOT%'))";
// Appended to each device path so that the path names the adapter's device interface opened by
// ReadPermanentAddress.
constexpr wchar_t kNdisLanInterface[] = L"#{ad498944-762f-11d0-8dcb-00c04fc3358c}";
// PNP ids are read up to 127 characters, and device paths are cut to 259.
constexpr std::size_t kPnpIdLimit = 127;
constexpr std::size_t kDevicePathLimit = 259;

// Releases a COM interface pointer.
template <typename Interface>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() {
        if (pointer_)
            pointer_->Release();
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;

    Interface* operator->() const { return pointer_; }
    Interface* get() const { return pointer_; }
    // out() hands the raw slot to a COM out parameter without releasing what it holds; each use
    // here is on a freshly made, empty pointer.
    Interface** out() { return &pointer_; }

private:
    Interface* pointer_ = nullptr;
};

// Balances CoInitializeEx on the collector thread.
class ComApartment {
public:
    // ok_ stays false when CoInitializeEx fails, e.g. when the thread already uses another
    // apartment model, and CoUninitialize is then skipped; S_FALSE counts as success and is
    // balanced too.
    ComApartment() : ok_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}
    ~ComApartment() {
        if (ok_)
            CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_;
};

class FileHandle {
public:
    // CreateFileW reports failure as INVALID_HANDLE_VALUE, which this class treats as empty.
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

// Asks the driver behind the PNP device id for its permanent address (hex text).
std::optional<std::string> ReadPermanentAddress(const std::wstring& pnpDeviceId) {
    std::wstring idPart = pnpDeviceId;
    for (auto& c : idPart) {
        if (c == L'\\')
            c = L'#';
    }
    std::wstring path = L"\\\\.\\" + idPart + kNdisLanInterface;
    if (path.size() > kDevicePathLimit)
        path.resize(kDevicePathLimit);

    // Access 0 opens the device for control requests only, with no read or write rights.
    FileHandle device(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
    if (!device)
        return std::nullopt;

    ULONG oid = OID_802_3_PERMANENT_ADDRESS;
    std::uint8_t address[8] = {};
    DWORD returned = 0;
    // The driver fills address and reports its byte count in returned; 6 bytes give 12 hex digits,
    // and the buffer holds at most 8.
    if (!DeviceIoControl(device.get(), IOCTL_NDIS_QUERY_GLOBAL_STATS, &oid, sizeof oid, address,
                         sizeof address, &returned, nullptr)) {
        return std::nullopt;
    }
    return FormatHardwareAddress(std::span<const std::uint8_t>(address, returned));
}

}  // namespace

std::string QueryMachineAddress() {
    ComApartment apartment;
    if (!apartment.ok())
        return {};
    const HRESULT security =
        CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT,
                             RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE, nullptr);
    // RPC_E_TOO_LATE means the process's security was already set, and that setting is used as it
    // is.
    if (FAILED(security) && security != RPC_E_TOO_LATE)
        return {};

    ComPtr<IWbemLocator> locator;
    if (FAILED(CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                                reinterpret_cast<void**>(locator.out())))) {
        return {};
    }
    ComPtr<IWbemServices> services;
    if (FAILED(locator->ConnectServer(_bstr_t(L"ROOT\\CIMV2"), nullptr, nullptr, nullptr, 0,
                                      nullptr, nullptr, services.out()))) {
        return {};
    }
    // Sets authentication and impersonation on the proxy so that the WMI calls below run under the
    // caller's identity.
    if (FAILED(CoSetProxyBlanket(services.get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr,
                                 RPC_C_AUTHN_LEVEL_CALL, RPC_C_IMP_LEVEL_IMPERSONATE, nullptr,
                                 EOAC_NONE))) {
        return {};
    }
    ComPtr<IEnumWbemClassObject> adapters;
    // Forward-only with return-immediately lets Next hand out adapters as WMI produces them.
    if (FAILED(services->ExecQuery(_bstr_t(L"WQL"), _bstr_t(kAdapterQuery),
                                   WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr,
                                   adapters.out()))) {
        return {};
    }

    for (;;) {
        ComPtr<IWbemClassObject> adapter;
        ULONG count = 0;
        // Next waits without a time limit; a failure or a zero count ends the enumeration.
        if (FAILED(adapters->Next(WBEM_INFINITE, 1, adapter.out(), &count)) || count == 0)
            break;
        VARIANT value;
        VariantInit(&value);
        std::wstring pnpDeviceId;
        if (SUCCEEDED(adapter->Get(L"PNPDeviceID", 0, &value, nullptr, nullptr)) &&
            value.vt == VT_BSTR && value.bstrVal) {
            pnpDeviceId.assign(value.bstrVal, wcsnlen(value.bstrVal, kPnpIdLimit));
        }
        // Frees the BSTR held in value before the next adapter.
        VariantClear(&value);
        if (pnpDeviceId.empty())
            continue;
        // The first adapter whose driver answers ends the search; adapters with no id or no answer
        // are skipped.
        if (auto address = ReadPermanentAddress(pnpDeviceId))
            return *address;
    }
    return {};
}

}  // namespace orlo::platform
