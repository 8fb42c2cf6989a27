#pragma once

#include <cstdint>
#include <string_view>

namespace orlo::upload {

// Why an upload failed, as the upload window tells the user: the position of the error code in a
// fixed list, compared as whole case-sensitive strings. Every code not listed is `Interrupted`.
enum class FailureIndex : std::int32_t {
    Interrupted = 0,   // "InvalidArgument" and every other code: offer to try again
    AccessDenied = 1,  // "AccessDenied"
    Cancelled = 2,     // "ClientError:100002": the client was disabled by a cancel
    TimedOut = 3,      // "ClientError:200028"
    UnknownKey = 4,    // "InvalidAccessKeyId"
};

FailureIndex FailureIndexOf(std::string_view errorCode);

}  // namespace orlo::upload
