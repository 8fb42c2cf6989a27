/*
 * Appends header lines to an owned curl list, leaving the old list untouched when
 * curl_slist_append fails.
 */
#include "oss/http/CurlHandle.h"

namespace CloudStorage::OSS {

bool CurlHeaderList::Append(const std::string& line) {
    curl_slist* extended = curl_slist_append(list_, line.c_str());
    if (!extended)
        return false;
    list_ = extended;
    return true;
}

}  // namespace CloudStorage::OSS
