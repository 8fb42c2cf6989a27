#include "service/DownloadToFile.h"

#include <chrono>
#include <cstdio>
#include <fstream>

#include "service/CurlHandle.h"
#include "service/ServiceCallLog.h"

namespace orlo::service {
namespace {

int ReportProgress(void* userData, curl_off_t expected, curl_off_t received, curl_off_t,
                   curl_off_t) {
    const auto& progress = *static_cast<const DownloadProgress*>(userData);
    if (progress) {
        progress(expected > 0 ? static_cast<float>(received) / static_cast<float>(expected) : 0.0f);
    }
    return 0;  // always continue
}

}  // namespace

void DownloadToFile(const std::string& url, const std::string& path,
                    const DownloadProgress& progress) {
    std::string content;
    CurlHandle curl;
    if (!curl)
        return;

    CURL* handle = curl.get();
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &ReportProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &progress);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &AppendToString);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &content);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, "libcurl-agent/1.0");
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    // An error page is not the file that was asked for.
    curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);

    const auto started = std::chrono::steady_clock::now();
    const CURLcode code = curl_easy_perform(handle);
    const auto duration = std::chrono::steady_clock::now() - started;
    if (code != CURLE_OK) {
        const char* error = errorText[0] ? errorText : curl_easy_strerror(code);
        std::fprintf(stderr, "curl_easy_perform() failed: %s\n", error);
        LogDownload(url, 0, duration, error);
        return;
    }
    LogDownload(url, content.size(), duration, {});
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file)
        file.write(content.data(), static_cast<std::streamsize>(content.size()));
}

}  // namespace orlo::service
