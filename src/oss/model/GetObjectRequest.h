#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "oss/model/OssObjectRequest.h"

namespace CloudStorage::OSS {

// Reads an object, whole or a byte range, into the request's response stream. A whole read is
// checked against the service's CRC-64 of the object.
class GetObjectRequest final : public OssObjectRequest {
public:
    GetObjectRequest(std::string bucket, std::string key);

    // Inclusive byte range [first, last].
    void SetRange(std::int64_t first, std::int64_t last) { range_ = {first, last}; }
    const std::optional<std::pair<std::int64_t, std::int64_t>>& Range() const { return range_; }

protected:
    HeaderMap ExtraHeaders() const override;

private:
    std::optional<std::pair<std::int64_t, std::int64_t>> range_;
};

}  // namespace CloudStorage::OSS
