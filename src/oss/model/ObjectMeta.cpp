/*
 * Merges plain headers with user metadata, which is prefixed with "x-oss-meta-". A user entry
 * overwrites a plain header with the same resulting name.
 */
#include "oss/model/ObjectMeta.h"

namespace CloudStorage::OSS {

HeaderMap ObjectMeta::ToHeaders() const {
    HeaderMap headers = plain_;
    for (const auto& [name, value] : user_)
        headers["x-oss-meta-" + name] = value;
    return headers;
}

}  // namespace CloudStorage::OSS
