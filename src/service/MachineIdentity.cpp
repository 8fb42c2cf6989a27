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
        std::string address = collect();
        {
            std::lock_guard lock(state->mutex);
            state->address = std::move(address);
            state->ready.store(true, std::memory_order_release);
        }
        state->finished.notify_all();
    }).detach();
}

bool MachineIdentity::IsReady() const {
    return state_->ready.load(std::memory_order_acquire);
}

std::string MachineIdentity::WaitForAdapterAddress() const {
    // The collector starts with the first sign-in, so it is rarely done at the first look: each
    // wait ends as soon as it finishes instead of sleeping out its step.
    std::unique_lock lock(state_->mutex);
    const auto ready = [this] { return state_->ready.load(std::memory_order_relaxed); };
    for (int waited = 0; !ready(); ++waited) {
        if (waited == policy_.waits)
            return {};
        state_->finished.wait_for(lock, policy_.step, ready);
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
