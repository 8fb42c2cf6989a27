#pragma once

#include "common/KeyAuthority.h"
#include "common/PlatformBucket.h"
#include "platform/Catalogue.h"

namespace orlo::devserver {

// The storage keys that the credentials call has issued, as the catalogue keeps them. Each works
// in the platform's bucket only, under the folder of the game it was issued for.
class IssuedKeyAuthority final : public KeyAuthority {
public:
    explicit IssuedKeyAuthority(Catalogue& catalogue) : catalogue_(catalogue) {}

    std::optional<IssuedKey> FindKey(const std::string& accessKeyId) override {
        try {
            auto key = catalogue_.FindKey(accessKeyId);
            if (key)
                key->bucket = kPlatformBucket;
            return key;
        } catch (const SqliteError&) {
            return std::nullopt;
        }
    }

private:
    Catalogue& catalogue_;
};

}  // namespace orlo::devserver
