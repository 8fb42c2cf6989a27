/*
 * Splits an "OSS id:signature" Authorization header into its key id and signature.
 */
#include "storage/AuthorizationHeader.h"

namespace orlo::devserver {

std::optional<RequestSigner> ParseAuthorization(std::string_view header) {
    constexpr std::string_view kScheme = "OSS ";
    if (!header.starts_with(kScheme))
        return std::nullopt;
    const std::string_view credential = header.substr(kScheme.size());
    const auto colon = credential.rfind(':');
    // Splitting at the last colon, "OSS a:b:c" gives key id "a:b" and signature "c". An empty side
    // on either end gives nullopt.
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == credential.size())
        return std::nullopt;
    return RequestSigner{std::string(credential.substr(0, colon)),
                         std::string(credential.substr(colon + 1))};
}

}  // namespace orlo::devserver
