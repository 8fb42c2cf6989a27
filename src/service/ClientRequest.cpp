#include "service/ClientRequest.h"

#include "service/CurlHandle.h"

namespace orlo::service {

ClientRequest::ClientRequest(TransferLimits limits) : limits_(limits) {}

std::string ClientRequest::Post(const std::string& url, const std::string& body) {
    std::lock_guard lock(transferMutex_);
    const auto started = std::chrono::steady_clock::now();
    lastTransfer_ = {};
    std::string response;
    CurlHandle curl;
    if (!curl) {
        lastTransfer_.error = "no libcurl handle";
        return response;
    }

    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_POST, 1L);
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &AppendToString);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &response);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, "libcurl-agent/1.0");
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(limits_.connectTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(limits_.transferTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_DNS_CACHE_TIMEOUT, 60L);
    // Requests run on worker threads: time-outs must not rely on signals.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // https keeps libcurl's default certificate and host checks against the system CA store.

    CURLcode code = CURLE_OK;
    for (int attempt = 0; attempt < limits_.attempts; ++attempt) {
        // A partial body of a failed attempt must not prefix the next one.
        response.clear();
        ++lastTransfer_.attempts;
        code = curl_easy_perform(handle);
        if (code == CURLE_OK)
            break;
    }
    if (code != CURLE_OK)
        lastTransfer_.error = curl_easy_strerror(code);
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &lastTransfer_.httpStatus);
    lastTransfer_.duration = std::chrono::steady_clock::now() - started;
    return std::string(response.c_str());
}

}  // namespace orlo::service
