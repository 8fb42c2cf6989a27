/*
 * Checks which transport errors DefaultRetryStrategy retries and how long it waits. Statuses 500
 * to 598 are retried, 599 and client errors are not, except a 403 whose message carries
 * RequestTimeTooSkewed, and the listed six-digit codes split between retried and not. At most
 * three retries are allowed, with waits doubling from 300 ms.
 */
#include "oss/retry/DefaultRetryStrategy.h"

#include <gtest/gtest.h>

#include "oss/error/TransportError.h"

namespace CloudStorage::OSS {
namespace {

// Builds an error with only the status and the message set; the other two fields stay empty.
TransportError ErrorWith(int status, std::string message = {}) {
    return TransportError{status, "", std::move(message), {}};
}

TEST(DefaultRetryStrategyTest, RetriesServerErrorsSkewAndTransientTransportFailures) {
    const struct {
        int status;
        const char* message;
        bool retried;
    } cases[] = {
        {500, "", true},
        {503, "", true},
        {598, "", true},
        {599, "", false},
        {404, "", false},
        {403, "<Code>AccessDenied</Code>", false},
        {403, "<Code>RequestTimeTooSkewed</Code>", true},
        {200007, "", true},
        {200018, "", true},
        {200023, "", true},
        {200028, "", true},
        {200052, "", true},
        {200055, "", true},
        {200056, "", true},
        {200065, "", true},
        {200006, "", false},
        {200042, "", false},
        {100001, "", false},
        {100002, "", false},
        {100003, "", false},
        {100004, "", false},
    };
    const DefaultRetryStrategy strategy;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(strategy.ShouldRetry(ErrorWith(c.status, c.message), 0), c.retried);
    }
}

TEST(DefaultRetryStrategyTest, AtMostThreeRetriesWithDoublingWaits) {
    const DefaultRetryStrategy strategy;
    const TransportError error = ErrorWith(503);
    // The second argument counts retries already made: after 2 one more is allowed, after 3 none.
    EXPECT_TRUE(strategy.ShouldRetry(error, 2));
    EXPECT_FALSE(strategy.ShouldRetry(error, 3));
    // The wait for attempt n is 300 * 2^n ms, so 300, 600 and 1200 for n = 0, 1, 2.
    EXPECT_EQ(strategy.DelayMs(error, 0), 300);
    EXPECT_EQ(strategy.DelayMs(error, 1), 600);
    EXPECT_EQ(strategy.DelayMs(error, 2), 1200);
}

}  // namespace
}  // namespace CloudStorage::OSS
