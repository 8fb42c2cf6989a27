#pragma once

#include <iostream>
#include <memory>

#include "oss/model/ObjectMeta.h"
#include "oss/model/OssObjectRequest.h"

namespace CloudStorage::OSS {

// Stores one object from a stream in a single request; the CRC-64 of the bytes sent is checked.
class PutObjectRequest final : public OssObjectRequest {
public:
    PutObjectRequest(std::string bucket, std::string key, std::shared_ptr<std::iostream> content,
                     ObjectMeta meta = {});

    const std::shared_ptr<std::iostream>& Content() const { return content_; }
    const ObjectMeta& Meta() const { return meta_; }
    ObjectMeta& Meta() { return meta_; }

    std::int32_t CheckArguments() const override;
    std::shared_ptr<std::iostream> BuildBody() const override { return content_; }

protected:
    HeaderMap ExtraHeaders() const override;

private:
    std::shared_ptr<std::iostream> content_;
    ObjectMeta meta_;
};

// 101016 without a stream, 101018 for a bad stream, 101017 for a failed one, else 0.
std::int32_t CheckBodyStream(const std::shared_ptr<std::iostream>& body);

// The meta's headers, with the key's content type when the meta names none.
HeaderMap ObjectHeadersForKey(const ObjectMeta& meta, const std::string& key);

}  // namespace CloudStorage::OSS
