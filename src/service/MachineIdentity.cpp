#include "service/MachineIdentity.h"

#include <thread>

#include "platform/MachineAddress.h"
#include "service/CheckValue.h"
#include "service/JsonText.h"

namespace orlo::service {

MachineIdentity::MachineIdentity(AddressCollector collector, IdentityWaitPolicy policy)
    : state_(std::make_shared<State>()), policy_(policy) {
    // The thread shares the state, so an identity may be destroyed while it still collects.
    std::thread([state = state_, collect = std::move(collector)] {
        state->address = collect();
        state->ready.store(true, std::memory_order_release);
    }).detach();
}

bool MachineIdentity::IsReady() const {
    return state_->ready.load(std::memory_order_acquire);
}

std::string MachineIdentity::WaitForAdapterAddress() const {
    for (int waited = 0; !IsReady(); ++waited) {
        if (waited == policy_.waits)
            return {};
        std::this_thread::sleep_for(policy_.step);
    }
    return state_->address;
}

MachineIdentity& GetMachineIdentity() {
    static MachineIdentity identity(&platform::QueryMachineAddress);
    return identity;
}

std::string MakeMachineCredential(const std::string& adapterAddress) {
    return EncryptToHex("{\"mac\":\"" + JsonEscape(adapterAddress) + "\"}");
}

std::string MakeMachineCredential() {
    return MakeMachineCredential(GetMachineIdentity().WaitForAdapterAddress());
}

}  // namespace orlo::service
