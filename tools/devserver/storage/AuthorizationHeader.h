#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orlo::devserver {

// Who signed a request, from its "Authorization: OSS <access key id>:<signature>" header.
struct RequestSigner {
    std::string accessKeyId;
    std::string signature;
};

// nullopt unless the header has that form with a non-empty key id and signature. The key id
// ends at the last colon: signatures are Base64 and have none.
std::optional<RequestSigner> ParseAuthorization(std::string_view header);

}  // namespace orlo::devserver
