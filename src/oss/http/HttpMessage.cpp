/*
 * Looks up one header by name, ignoring case, and returns an empty string when it is missing.
 */
#include "oss/http/HttpMessage.h"

namespace CloudStorage::OSS {

std::string HttpMessage::Header(const std::string& name) const {
    const auto found = headers_.find(name);
    return found == headers_.end() ? std::string() : found->second;
}

}  // namespace CloudStorage::OSS
