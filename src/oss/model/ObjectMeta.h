#pragma once

#include <string>

#include "oss/http/HeaderMap.h"

namespace CloudStorage::OSS {

// Object metadata: plain headers sent as they are ("Content-Type", ...) and user metadata sent
// as "x-oss-meta-<name>".
class ObjectMeta {
public:
    void SetHeader(const std::string& name, const std::string& value) { plain_[name] = value; }
    void SetUserMeta(const std::string& name, const std::string& value) { user_[name] = value; }
    const HeaderMap& PlainHeaders() const { return plain_; }
    const HeaderMap& UserMeta() const { return user_; }

    // The plain headers plus one "x-oss-meta-" header per user entry (user entries win).
    HeaderMap ToHeaders() const;

private:
    HeaderMap plain_;
    HeaderMap user_;
};

}  // namespace CloudStorage::OSS
