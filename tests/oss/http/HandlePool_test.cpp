/*
 * Exercises HandlePool, which lends curl handles up to a maximum. It creates handles in growing
 * batches, gives back the most recently released handle first, and makes acquirers wait once every
 * handle is lent. Each test returns every handle it acquires.
 */
#include "oss/http/HandlePool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace CloudStorage::OSS {
namespace {

TEST(HandlePoolTest, GrowsByTwoFourThenTheRestUpToTheMaximum) {
    HandlePool pool(16, 1000, 5000, true);
    std::vector<CurlHandle> held;
    // Pairs of (handles held, handles created): the first Acquire creates 2, the third adds 4 to
    // reach 6, and the seventh creates the remaining 10 to reach 16.
    const std::pair<int, std::uint32_t> expected[] = {{1, 2}, {2, 2},  {3, 6},
                                                      {6, 6}, {7, 16}, {16, 16}};
    for (const auto& [acquired, created] : expected) {
        while (static_cast<int>(held.size()) < acquired)
            held.push_back(pool.Acquire());
        EXPECT_EQ(pool.CreatedCount(), created) << "after " << acquired << " handles";
    }
    for (auto& handle : held)
        pool.Release(std::move(handle));
    EXPECT_EQ(pool.IdleCount(), 16u);
}

TEST(HandlePoolTest, HandsOutTheLastReleasedHandleFirst) {
    HandlePool pool(4, 1000, 5000, true);
    CurlHandle first = pool.Acquire();
    CurlHandle second = pool.Acquire();
    CURL* const secondRaw = second.get();
    pool.Release(std::move(first));
    pool.Release(std::move(second));
    CurlHandle reused = pool.Acquire();
    // The last handle released is the first one handed out again.
    EXPECT_EQ(reused.get(), secondRaw);
    pool.Release(std::move(reused));
}

TEST(HandlePoolTest, WithMaximumOneTheSecondAcquirerWaitsForARelease) {
    HandlePool pool(1, 1000, 5000, true);
    CurlHandle held = pool.Acquire();
    std::atomic<bool> secondAcquired{false};
    std::thread waiter([&] {
        CurlHandle handle = pool.Acquire();
        secondAcquired = true;
        pool.Release(std::move(handle));
    });
    // Gives the waiter time to block inside Acquire before the check.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(secondAcquired);
    EXPECT_EQ(pool.CreatedCount(), 1u);
    pool.Release(std::move(held));
    waiter.join();
    EXPECT_TRUE(secondAcquired);
    // The waiter is served by the released handle, with no second one created.
    EXPECT_EQ(pool.CreatedCount(), 1u);
}

}  // namespace
}  // namespace CloudStorage::OSS
