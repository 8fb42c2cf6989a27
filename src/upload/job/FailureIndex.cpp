/*
 * Maps an error code to the FailureIndex whose value is the code's position in kCodes, so the list
 * must keep the enum's order. InvalidArgument sits at position 0 and gives Interrupted, as every
 * unlisted code does.
 */
#include "upload/job/FailureIndex.h"

#include <array>

namespace orlo::upload {

FailureIndex FailureIndexOf(std::string_view errorCode) {
    static constexpr std::array<std::string_view, 5> kCodes = {
        "InvalidArgument", "AccessDenied", "ClientError:100002", "ClientError:200028",
        "InvalidAccessKeyId"};
    for (std::size_t index = 0; index < kCodes.size(); ++index) {
        if (kCodes[index] == errorCode)
            return static_cast<FailureIndex>(index);
    }
    return FailureIndex::Interrupted;
}

}  // namespace orlo::upload
