#pragma once

#include <map>
#include <optional>
#include <string>

#include "common/KeyAuthority.h"

namespace orlo::devserver {

// The keys the stand-in accepts: long-term keys given on the command line, then the temporary
// keys the platform stand-in issued. Thread-safe (immutable map, thread-safe authority).
class KeyRing {
public:
    KeyRing(std::map<std::string, std::string> longTermKeys, KeyAuthority& temporaryKeys)
        : longTermKeys_(std::move(longTermKeys)), temporaryKeys_(temporaryKeys) {}

    std::optional<IssuedKey> Find(const std::string& accessKeyId) const;

private:
    std::map<std::string, std::string> longTermKeys_;
    KeyAuthority& temporaryKeys_;
};

}  // namespace orlo::devserver
