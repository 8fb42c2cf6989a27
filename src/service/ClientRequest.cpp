/*
 * Posts a body to a URL with libcurl, retrying within the transfer limits and capping the answer
 * size. Each outcome is recorded in two places: lastTransfer_ on the object and a thread-local
 * failure record that LastTransferFailure returns. Post holds transferMutex_ for the whole
 * transfer, so calls on one ClientRequest run one at a time. Certificate refusals are told apart
 * from other failures, and those other failures are split by whether any request bytes were sent.
 */
#include "service/ClientRequest.h"

#include "oss/http/CertificateCheck.h"
#include "service/CurlHandle.h"
#include "service/TlsTrust.h"

namespace orlo::service {
namespace {

// Kept per thread: LastTransferFailure reports the last Post made on the calling thread.
thread_local TransferFailure gLastFailure;

// The answer as it arrives, refused once it outgrows the limit.
struct AnswerBuffer {
    std::string text;
    std::size_t limit = 0;
    bool tooLarge = false;
};

// Taking no bytes makes libcurl abort the transfer.
std::size_t AppendToAnswer(char* data, std::size_t size, std::size_t count, void* userData) {
    auto& answer = *static_cast<AnswerBuffer*>(userData);
    const std::size_t length = size * count;
    // text never grows past limit, so the subtraction cannot wrap; with a limit of 1000 and 900
    // bytes held, a 200-byte chunk is refused.
    if (length > answer.limit - answer.text.size()) {
        answer.tooLarge = true;
        return 0;
    }
    return AppendToString(data, size, count, &answer.text);
}

TransferFailure FailureOf(CURL* handle, CURLcode code, const std::string& caFile) {
    using CloudStorage::OSS::CertificateFailure;
    TransferFailure failure;
    if (const CertificateFailure refused =
            CloudStorage::OSS::CertificateFailureOf(handle, code, caFile)) {
        switch (refused.kind) {
            case CertificateFailure::Kind::Untrusted:
                failure.kind = TransferFailure::Kind::CertificateUntrusted;
                break;
            case CertificateFailure::Kind::HostMismatch:
                failure.kind = TransferFailure::Kind::CertificateHostMismatch;
                break;
            // Every other certificate failure kind is reported as an unreadable CA file, and that
            // file's path becomes the subject.
            default:
                failure.kind = TransferFailure::Kind::CaFileUnreadable;
                break;
        }
        failure.subject =
            failure.kind == TransferFailure::Kind::CaFileUnreadable ? caFile : refused.host;
        failure.text = CloudStorage::OSS::DescribeCertificateFailure(refused);
        return failure;
    }
    // Bytes of the request left this machine: the service may have acted on it, whatever
    // became of the answer.
    long sentBytes = 0;
    curl_easy_getinfo(handle, CURLINFO_REQUEST_SIZE, &sentBytes);
    failure.kind =
        sentBytes > 0 ? TransferFailure::Kind::AnswerLost : TransferFailure::Kind::NotSent;
    return failure;
}

}  // namespace

TransferFailure LastTransferFailure() {
    return gLastFailure;
}

ClientRequest::ClientRequest(TransferLimits limits) : limits_(limits) {}

std::string ClientRequest::Post(const std::string& url, const std::string& body) {
    std::lock_guard lock(transferMutex_);
    const auto started = std::chrono::steady_clock::now();
    lastTransfer_ = {};
    // Set beforehand so that a return before any attempt reports NotSent.
    gLastFailure = {TransferFailure::Kind::NotSent};
    AnswerBuffer answer{.text = {}, .limit = limits_.maxAnswerBytes, .tooLarge = false};
    CurlHandle curl;
    if (!curl) {
        lastTransfer_.error = "no libcurl handle";
        return {};
    }

    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_POST, 1L);
    // libcurl keeps the pointer rather than a copy and reads the body up to its first NUL; body
    // outlives the transfer.
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &AppendToAnswer);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, "libcurl-agent/1.0");
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(limits_.connectTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(limits_.transferTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_DNS_CACHE_TIMEOUT, 60L);
    // Requests run on worker threads: time-outs must not rely on signals.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // The CA file in use, kept so that a failure can name it.
    const std::string caFile = ApplyTlsTrust(handle);

    CURLcode code = CURLE_OK;
    // With 3 attempts, two refused connections followed by a success leave attempts at 3 and no
    // failure recorded.
    for (int attempt = 0; attempt < limits_.attempts; ++attempt) {
        // A partial body of a failed attempt must not prefix the next one.
        answer.text.clear();
        ++lastTransfer_.attempts;
        code = curl_easy_perform(handle);
        if (code == CURLE_OK) {
            gLastFailure = {};
            break;
        }
        gLastFailure = FailureOf(handle, code, caFile);
        // The same certificate would be refused again, the same server send the same
        // oversized body again.
        if (gLastFailure.IsCertificateFailure() || answer.tooLarge)
            break;
        // An answer lost after sending is retried only when resendDelivered allows it; NotSent
        // failures retry while attempts remain.
        if (gLastFailure.kind == TransferFailure::Kind::AnswerLost && !limits_.resendDelivered)
            break;
    }
    if (answer.tooLarge) {
        lastTransfer_.error =
            "answer larger than " + std::to_string(limits_.maxAnswerBytes) + " bytes";
    } else if (code != CURLE_OK) {
        lastTransfer_.error =
            gLastFailure.text.empty() ? curl_easy_strerror(code) : gLastFailure.text;
    }
    // A failed transfer returns nothing, not the part of the answer that arrived.
    if (code != CURLE_OK)
        answer.text.clear();
    // Read after every outcome; libcurl reports 0 when no response arrived.
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &lastTransfer_.httpStatus);
    lastTransfer_.duration = std::chrono::steady_clock::now() - started;
    // The copy ends at the answer's first NUL byte.
    return std::string(answer.text.c_str());
}

}  // namespace orlo::service
