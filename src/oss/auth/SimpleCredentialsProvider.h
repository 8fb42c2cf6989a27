#pragma once

#include "oss/auth/CredentialsProvider.h"

namespace CloudStorage::OSS {

// Fixed credentials given at construction; immutable, so thread-safe.
class SimpleCredentialsProvider final : public CredentialsProvider {
public:
    explicit SimpleCredentialsProvider(AccessCredentials credentials)
        : credentials_(std::move(credentials)) {}
    AccessCredentials GetCredentials() const override { return credentials_; }

private:
    AccessCredentials credentials_;
};

}  // namespace CloudStorage::OSS
