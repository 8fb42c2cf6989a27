#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace orlo::service {

// How long a reader waits for the collector: `waits` waits of `step`, each ending early when
// the collector finishes.
struct IdentityWaitPolicy {
    std::chrono::milliseconds step{300};
    int waits = 11;
};

// The permanent hardware address of the machine, collected once on a thread of its own.
// Thread-safe: the collector is the only writer; it publishes the address under the state's
// mutex and wakes the readers waiting for it.
class MachineIdentity {
public:
    // Returns the address as uppercase hex without separators, or empty when none was found.
    using AddressCollector = std::function<std::string()>;

    // Starts `collector` on a detached thread at once.
    explicit MachineIdentity(AddressCollector collector, IdentityWaitPolicy policy = {});
    MachineIdentity(const MachineIdentity&) = delete;
    MachineIdentity& operator=(const MachineIdentity&) = delete;

    bool IsReady() const;
    // The collected address; empty when the collector has not finished within the wait policy
    // (11 waits of 0.3 s by default).
    std::string WaitForAdapterAddress() const;

private:
    struct State {
        std::mutex mutex;
        std::condition_variable finished;
        std::atomic<bool> ready{false};  // set under `mutex`; read without it by IsReady
        std::string address;             // written once by the collector before `ready`
    };
    std::shared_ptr<State> state_;
    IdentityWaitPolicy policy_;
};

// The process's identity; the first call starts the collector over the platform's adapters.
MachineIdentity& GetMachineIdentity();

// EncryptToHex of {"mac":"<address>"}: the "Mac" value of the sign-in request.
std::string MakeMachineCredential(const std::string& adapterAddress);
// The same for the process's identity (may wait up to 3.3 s on first use).
std::string MakeMachineCredential();

}  // namespace orlo::service
