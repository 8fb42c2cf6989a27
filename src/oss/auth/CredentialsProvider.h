#pragma once

#include "oss/auth/AccessCredentials.h"

namespace CloudStorage::OSS {

// Source of the keys that sign each request. Implementations are thread-safe.
class CredentialsProvider {
public:
    virtual ~CredentialsProvider() = default;
    virtual AccessCredentials GetCredentials() const = 0;
};

}  // namespace CloudStorage::OSS
