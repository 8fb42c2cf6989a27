#pragma once

#include <string>

namespace CloudStorage::OSS {

// Turns a canonical string into a request signature. Stateless between calls.
class Signer {
public:
    virtual ~Signer() = default;
    virtual std::string Generate(const std::string& textToSign,
                                 const std::string& secret) const = 0;
    virtual const char* Name() const = 0;
    virtual const char* Version() const = 0;
};

}  // namespace CloudStorage::OSS
