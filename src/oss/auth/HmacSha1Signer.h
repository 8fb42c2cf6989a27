#pragma once

#include "oss/auth/Signer.h"

namespace CloudStorage::OSS {

// Signature version 1: Base64 of HMAC-SHA1(secret, text), 28 characters; empty for empty text.
class HmacSha1Signer final : public Signer {
public:
    std::string Generate(const std::string& textToSign, const std::string& secret) const override;
    const char* Name() const override { return "HMAC-SHA1"; }
    const char* Version() const override { return "1.0"; }
};

}  // namespace CloudStorage::OSS
