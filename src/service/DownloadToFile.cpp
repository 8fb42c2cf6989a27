/*
 * Fetches one http or https address into memory, then writes it to a file. A Download record is
 * shared by the progress callback and the size-capped write callback. The file is opened only
 * after libcurl reports success, and every outcome is logged through LogDownload.
 */
#include "service/DownloadToFile.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>

#include "oss/http/CertificateCheck.h"
#include "service/CurlHandle.h"
#include "service/ServiceCallLog.h"
#include "service/TlsTrust.h"

namespace orlo::service {
namespace {

// The state passed as userData to both callbacks; `tooLarge` lets the error text tell a size abort
// apart from other write failures.
struct Download {
    const DownloadProgress* progress = nullptr;
    std::int64_t maxBytes = 0;
    std::string content;
    bool tooLarge = false;
};

int ReportProgress(void* userData, curl_off_t expected, curl_off_t received, curl_off_t,
                   curl_off_t) {
    // `progress` is always set by DownloadToFile, but the function it points to may be empty.
    const auto& progress = *static_cast<Download*>(userData)->progress;
    if (progress) {
        // While the server has announced no length, `expected` is 0 and the fraction stays 0,
        // which avoids dividing by zero.
        progress(expected > 0 ? static_cast<float>(received) / static_cast<float>(expected) : 0.0f);
    }
    // A nonzero return would make libcurl abort the transfer.
    return 0;  // always continue
}

// Appends within the size cap; a chunk beyond it is not taken, which aborts the transfer.
std::size_t AppendCapped(char* data, std::size_t size, std::size_t count, void* userData) {
    auto& download = *static_cast<Download*>(userData);
    const std::size_t length = size * count;
    // Example with the 8 MiB default cap (8,388,608 bytes): 8,388,000 bytes held plus a 1,000-byte
    // chunk is over, so the chunk is refused and libcurl stops with a write error.
    if (static_cast<std::int64_t>(download.content.size() + length) > download.maxBytes) {
        download.tooLarge = true;
        return 0;
    }
    return AppendToString(data, size, count, &download.content);
}

}  // namespace

bool IsWebAddress(const std::string& url) {
    // Without a ':', find returns npos and the whole address becomes the scheme; the "://" test
    // below then fails.
    std::string scheme = url.substr(0, url.find(':'));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return url.find("://") == scheme.size() && (scheme == "http" || scheme == "https");
}

void DownloadToFile(const std::string& url, const std::string& path,
                    const DownloadProgress& progress, const DownloadLimits& limits) {
    if (!IsWebAddress(url)) {
        // An address from a service must not reach files or other schemes on this machine.
        std::fprintf(stderr, "curl_easy_perform() failed: not an http or https address: %s\n",
                     url.c_str());
        LogDownload(url, 0, {}, "not an http or https address");
        return;
    }
    Download download{.progress = &progress, .maxBytes = limits.maxBytes};
    CurlHandle curl;
    if (!curl)
        return;

    CURL* handle = curl.get();
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    // Even inside this transfer, libcurl is told to speak only these two protocols.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // libcurl calls the transfer-info callback only while progress meters are enabled.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &ReportProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &download);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &AppendCapped);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &download);
    // Refuses a body whose announced length is over the cap before it arrives. AppendCapped covers
    // bodies of unannounced length.
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(handle, CURLOPT_USERAGENT, "libcurl-agent/1.0");
    // Keeps libcurl from using signals for its timeouts, which matters when downloads run off the
    // main thread.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(limits.connectTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.transferTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    // An error page is not the file that was asked for.
    curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
    // The CA file name returned here is passed to the certificate diagnosis after a failure.
    const std::string caFile = ApplyTlsTrust(handle);

    const auto started = std::chrono::steady_clock::now();
    const CURLcode code = curl_easy_perform(handle);
    const auto duration = std::chrono::steady_clock::now() - started;
    if (code != CURLE_OK) {
        // libcurl's own message is more specific when it wrote one; otherwise the generic text for
        // the code is used.
        std::string reason = errorText[0] ? errorText : curl_easy_strerror(code);
        // A certificate refusal is checked first, so it is reported even when other conditions
        // also hold.
        if (const auto refused = CloudStorage::OSS::CertificateFailureOf(handle, code, caFile))
            reason = CloudStorage::OSS::DescribeCertificateFailure(refused);
        else if (download.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
            reason = "the file is larger than " + std::to_string(limits.maxBytes) + " bytes";
        std::fprintf(stderr, "curl_easy_perform() failed: %s\n", reason.c_str());
        LogDownload(url, 0, duration, reason);
        return;
    }
    // Opening the file only after success means a failed transfer neither creates nor truncates
    // it.
    LogDownload(url, download.content.size(), duration, {});
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) {
        file.write(download.content.data(), static_cast<std::streamsize>(download.content.size()));
    }
}

}  // namespace orlo::service
