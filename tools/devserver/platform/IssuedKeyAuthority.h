#pragma once

#include "common/KeyAuthority.h"
#include "platform/Catalogue.h"

namespace orlo::devserver {

// The storage keys that the credentials call has issued, as the catalogue keeps them.
class IssuedKeyAuthority final : public KeyAuthority {
public:
    explicit IssuedKeyAuthority(Catalogue& catalogue) : catalogue_(catalogue) {}

    std::optional<IssuedKey> FindKey(const std::string& accessKeyId) override {
        try {
            return catalogue_.FindKey(accessKeyId);
        } catch (const SqliteError&) {
            return std::nullopt;
        }
    }

private:
    Catalogue& catalogue_;
};

}  // namespace orlo::devserver
