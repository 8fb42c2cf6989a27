/*
 * Checks that FailureIndexOf maps each listed code to its index only on an exact, case-sensitive
 * match; any other code, including a longer one or an empty one, gives Interrupted.
 */
#include "upload/job/FailureIndex.h"

#include <gtest/gtest.h>

namespace orlo::upload {
namespace {

TEST(FailureIndexTest, PositionInTheListComparedExactly) {
    const struct {
        const char* code;
        FailureIndex expected;
    } cases[] = {
        {"InvalidArgument", FailureIndex::Interrupted},
        {"AccessDenied", FailureIndex::AccessDenied},
        {"ClientError:100002", FailureIndex::Cancelled},
        {"ClientError:200028", FailureIndex::TimedOut},
        {"InvalidAccessKeyId", FailureIndex::UnknownKey},
        {"accessdenied", FailureIndex::Interrupted},
        {"ClientError:2000281", FailureIndex::Interrupted},
        {"ValidateError", FailureIndex::Interrupted},
        {"", FailureIndex::Interrupted},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FailureIndexOf(c.code), c.expected) << c.code;
}

}  // namespace
}  // namespace orlo::upload
