#pragma once

#include <iostream>
#include <memory>
#include <string>

#include "oss/http/HeaderMap.h"

namespace CloudStorage::OSS {

// Headers and an optional body stream, the part requests and responses share.
class HttpMessage {
public:
    virtual ~HttpMessage() = default;

    void SetHeader(const std::string& name, const std::string& value) { headers_[name] = value; }
    void RemoveHeader(const std::string& name) { headers_.erase(name); }
    bool HasHeader(const std::string& name) const { return headers_.contains(name); }
    // Empty when absent.
    std::string Header(const std::string& name) const;
    const HeaderMap& Headers() const { return headers_; }

    void SetBody(std::shared_ptr<std::iostream> body) { body_ = std::move(body); }
    const std::shared_ptr<std::iostream>& Body() const { return body_; }

private:
    HeaderMap headers_;
    std::shared_ptr<std::iostream> body_;
};

}  // namespace CloudStorage::OSS
