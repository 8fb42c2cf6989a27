/*
 * Classifies TLS verification failures and turns them into text and back. CertificateFailureOf
 * inspects a curl handle after a failed transfer. DescribeCertificateFailure writes a message that
 * starts with one of three fixed prefixes. CertificateFailureOfError parses such a message back,
 * keyed by the "ClientError:N" code that CurlFailureStatus gives for the curl code. The writer and
 * the parser share the prefixes, so editing one string affects both ends.
 */
#include "oss/http/CertificateCheck.h"

#include <openssl/x509.h>

#include "oss/error/ClientStatus.h"
#include "oss/http/RequestUrl.h"

namespace CloudStorage::OSS {
namespace {

constexpr std::string_view kUntrustedPrefix = "the server's certificate is not trusted: ";
constexpr std::string_view kHostMismatchPrefix = "the certificate does not match the host: ";
constexpr std::string_view kCaFilePrefix = "the CA file cannot be read: ";

// Example: CURLE_PEER_FAILED_VERIFICATION gives "ClientError:200060", the same text the error path
// builds from 200000 plus the curl code.
std::string ClientErrorCode(CURLcode code) {
    return "ClientError:" + std::to_string(CurlFailureStatus(code));
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

CertificateFailure CertificateFailureOf(CURL* handle, CURLcode code, const std::string& caFile) {
    CertificateFailure failure;
    // An unreadable CA file is reported without looking at the handle; host and reason stay empty.
    if (code == CURLE_SSL_CACERT_BADFILE) {
        failure.kind = CertificateFailure::Kind::CaFileUnreadable;
        failure.caFile = caFile;
        return failure;
    }
    // Any other curl code, including success, yields Kind::None.
    if (code != CURLE_PEER_FAILED_VERIFICATION)
        return failure;
    char* url = nullptr;
    curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &url);
    // The host comes from the effective URL curl last used; without a URL it stays empty.
    failure.host = url ? RequestUrl::Parse(url).Host() : std::string();
    // The chain is verified during the handshake, which fails with the verifier's reason when
    // the chain is refused. Only a chain that passed gets its host name checked; until then curl
    // keeps the result "unspecified", so a failure with that (or a clean) result is the name.
    long verifyResult = X509_V_OK;
    curl_easy_getinfo(handle, CURLINFO_SSL_VERIFYRESULT, &verifyResult);
    if (verifyResult == X509_V_OK || verifyResult == X509_V_ERR_UNSPECIFIED) {
        failure.kind = CertificateFailure::Kind::HostMismatch;
    } else {
        failure.kind = CertificateFailure::Kind::Untrusted;
        failure.reason = X509_verify_cert_error_string(verifyResult);
    }
    return failure;
}

std::string DescribeCertificateFailure(const CertificateFailure& failure) {
    switch (failure.kind) {
        case CertificateFailure::Kind::Untrusted:
            // The reason is appended in parentheses only when it is present, so a message may end
            // right after the host.
            return std::string(kUntrustedPrefix) + failure.host +
                   (failure.reason.empty() ? "" : " (" + failure.reason + ")");
        case CertificateFailure::Kind::HostMismatch:
            return std::string(kHostMismatchPrefix) + failure.host;
        case CertificateFailure::Kind::CaFileUnreadable:
            return std::string(kCaFilePrefix) + failure.caFile;
        case CertificateFailure::Kind::None:
            break;
    }
    return {};
}

CertificateFailure CertificateFailureOfError(std::string_view errorCode, std::string_view message) {
    CertificateFailure failure;
    // Example: "ClientError:200077" with "the CA file cannot be read: /etc/ca.pem" gives
    // CaFileUnreadable with caFile "/etc/ca.pem". A message without the prefix leaves caFile
    // empty.
    if (errorCode == ClientErrorCode(CURLE_SSL_CACERT_BADFILE)) {
        failure.kind = CertificateFailure::Kind::CaFileUnreadable;
        if (StartsWith(message, kCaFilePrefix))
            failure.caFile = message.substr(kCaFilePrefix.size());
        return failure;
    }
    if (errorCode != ClientErrorCode(CURLE_PEER_FAILED_VERIFICATION))
        return failure;
    // The host-mismatch prefix is tried first. Any other message under the verification code
    // counts as Untrusted, even one without the untrusted prefix, in which case host and reason
    // stay empty.
    if (StartsWith(message, kHostMismatchPrefix)) {
        failure.kind = CertificateFailure::Kind::HostMismatch;
        failure.host = message.substr(kHostMismatchPrefix.size());
        return failure;
    }
    failure.kind = CertificateFailure::Kind::Untrusted;
    if (StartsWith(message, kUntrustedPrefix)) {
        std::string_view rest = message.substr(kUntrustedPrefix.size());
        // "HOST (REASON)"
        const auto open = rest.find(" (");
        failure.host = rest.substr(0, open);
        if (open != std::string_view::npos && rest.back() == ')')
            failure.reason = rest.substr(open + 2, rest.size() - open - 3);
    }
    return failure;
}

// Matches the same two codes that CertificateFailureOfError handles, without reading the message.
bool IsCertificateFailureCode(std::string_view errorCode) {
    return errorCode == ClientErrorCode(CURLE_PEER_FAILED_VERIFICATION) ||
           errorCode == ClientErrorCode(CURLE_SSL_CACERT_BADFILE);
}

}  // namespace CloudStorage::OSS
