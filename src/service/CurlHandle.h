#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include <curl/curl.h>

namespace orlo::service {

// Owns one libcurl easy handle.
class CurlHandle {
public:
    CurlHandle() : handle_(curl_easy_init()) {}

    explicit operator bool() const { return handle_ != nullptr; }
    CURL* get() const { return handle_.get(); }

private:
    struct Cleanup {
        void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
    };
    std::unique_ptr<CURL, Cleanup> handle_;
};

// libcurl write callback that appends each chunk to the std::string in `userData`. An
// allocation failure takes no bytes, which makes libcurl abort the transfer.
inline std::size_t AppendToString(char* data, std::size_t size, std::size_t count, void* userData) {
    auto& buffer = *static_cast<std::string*>(userData);
    try {
        buffer.append(data, size * count);
    } catch (const std::bad_alloc&) {
        buffer.clear();
        return 0;
    }
    return size * count;
}

inline bool IsHttpsUrl(const std::string& url) {
    return url.size() >= 5 && url.compare(0, 5, "https") == 0;
}

}  // namespace orlo::service
