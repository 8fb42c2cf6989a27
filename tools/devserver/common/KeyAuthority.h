#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace orlo::devserver {

// A storage access key known to the stand-in: long-term keys have no security token;
// temporary keys issued by the platform's credentials call carry one and expire.
struct IssuedKey {
    std::string accessKeyId;
    std::string accessKeySecret;
    std::string securityToken;   // empty for a long-term key
    std::int64_t expiresAt = 0;  // seconds since 1970; 0 = never
    // Where the key works: only in `bucket` (any bucket when empty) and only on object keys that
    // begin with `keyPrefix`.
    std::string bucket;
    std::string keyPrefix;
};

// Where the storage service looks keys up. Implementations are thread-safe.
class KeyAuthority {
public:
    virtual ~KeyAuthority() = default;
    virtual std::optional<IssuedKey> FindKey(const std::string& accessKeyId) = 0;
};

}  // namespace orlo::devserver
