#pragma once

#include <memory>
#include <string>

#include <curl/curl.h>

namespace CloudStorage::OSS {

struct CurlEasyCleanup {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
// Owns one curl easy handle.
using CurlHandle = std::unique_ptr<CURL, CurlEasyCleanup>;

// Owns a curl header list; lines are appended in order.
class CurlHeaderList {
public:
    CurlHeaderList() = default;
    CurlHeaderList(const CurlHeaderList&) = delete;
    CurlHeaderList& operator=(const CurlHeaderList&) = delete;
    ~CurlHeaderList() { curl_slist_free_all(list_); }

    // False when curl could not take the line (out of memory); the list stays as it was.
    bool Append(const std::string& line);
    curl_slist* Get() const { return list_; }

private:
    curl_slist* list_ = nullptr;
};

}  // namespace CloudStorage::OSS
