/*
 * A MachineIdentity runs its collector once on another thread; the collector can block while
 * WaitForAdapterAddress returns. WaitForAdapterAddress waits in steps given by IdentityWaitPolicy,
 * returns an empty string when every step times out, and returns the collected value once IsReady
 * is true. A finished collector ends a wait early. GetMachineIdentity returns one process-wide
 * instance. MakeMachineCredential is checked against fixed known answers.
 */
#include "service/MachineIdentity.h"

#include <chrono>
#include <future>
#include <thread>

#include <gtest/gtest.h>

namespace orlo::service {
namespace {

using namespace std::chrono_literals;

TEST(MachineIdentityTest, ReadersSeeTheAddressOnceTheCollectorHasFinished) {
    MachineIdentity identity([] { return std::string("00155D0A1B2C"); });
    EXPECT_EQ(identity.WaitForAdapterAddress(), "00155D0A1B2C");
    EXPECT_TRUE(identity.IsReady());
}

TEST(MachineIdentityTest, SlowCollectorYieldsAnEmptyAddressAfterTheWaitsAndTheRealOneLater) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    MachineIdentity identity(
        [released] {
            // The collector blocks until release is set, so every wait step times out.
            released.wait();
            return std::string("AABBCCDDEEFF");
        },
        IdentityWaitPolicy{10ms, 3});
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(identity.WaitForAdapterAddress(), "");
    EXPECT_GE(std::chrono::steady_clock::now() - started, 30ms);
    release.set_value();
    // Polls for up to 200 × 5 ms = 1 s until the collector has finished, before the address is
    // read again.
    for (int i = 0; i < 200 && !identity.IsReady(); ++i)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(identity.WaitForAdapterAddress(), "AABBCCDDEEFF");
}

TEST(MachineIdentityTest, AWaitEndsWhenTheCollectorFinishesNotAtTheEndOfItsStep) {
    MachineIdentity identity(
        [] {
            std::this_thread::sleep_for(20ms);
            return std::string("00155D0A1B2C");
        },
        IdentityWaitPolicy{std::chrono::minutes(1), 1});
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(identity.WaitForAdapterAddress(), "00155D0A1B2C");
    // Far below the one-minute step, however loaded the machine is.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
}

TEST(MachineIdentityTest, CollectorRunsOnceAndSurvivesItsIdentity) {
    // The counter is shared so that the collector's copy stays valid after identity is gone. Two
    // waits and the destruction of identity must leave it at 1.
    auto runs = std::make_shared<std::atomic<int>>(0);
    {
        MachineIdentity identity([runs] {
            std::this_thread::sleep_for(20ms);
            return std::to_string(++*runs);
        });
        EXPECT_EQ(identity.WaitForAdapterAddress(), "1");
        EXPECT_EQ(identity.WaitForAdapterAddress(), "1");
    }
    EXPECT_EQ(*runs, 1);
}

TEST(MachineIdentityTest, ProcessIdentityIsCreatedOnce) {
    EXPECT_EQ(&GetMachineIdentity(), &GetMachineIdentity());
    const std::string address = GetMachineIdentity().WaitForAdapterAddress();
    // Only uppercase hexadecimal digits may appear; an empty address also passes, because
    // find_first_not_of returns npos for it.
    EXPECT_EQ(address.find_first_not_of("0123456789ABCDEF"), std::string::npos) << address;
}

TEST(MachineIdentityTest, CredentialIsTheCheckValueOfTheMacObject) {
    // Known answers of {"mac":""} and {"mac":"00155D0A1B2C"} (independent DES-CBC).
    EXPECT_EQ(MakeMachineCredential(""), "1B3C4B736CEB82B025A9147BAD60B75F");
    EXPECT_EQ(MakeMachineCredential("00155D0A1B2C"),
              "1B3D040467654E54F1A671E4663F743FE5DFF20CC545E85B");
}

}  // namespace
}  // namespace orlo::service
