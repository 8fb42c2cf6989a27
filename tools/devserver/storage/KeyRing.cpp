/*
 * Looks an access key up among the long-term keys first, returning its secret with an empty token,
 * bucket and prefix and a zero expiry, and only then asks the temporary-key authority.
 */
#include "storage/KeyRing.h"

namespace orlo::devserver {

std::optional<IssuedKey> KeyRing::Find(const std::string& accessKeyId) const {
    if (const auto found = longTermKeys_.find(accessKeyId); found != longTermKeys_.end()) {
        return IssuedKey{.accessKeyId = accessKeyId,
                         .accessKeySecret = found->second,
                         .securityToken = {},
                         .expiresAt = 0,
                         .bucket = {},
                         .keyPrefix = {}};
    }
    return temporaryKeys_.FindKey(accessKeyId);
}

}  // namespace orlo::devserver
