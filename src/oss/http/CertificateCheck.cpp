#include "oss/http/CertificateCheck.h"

#include <openssl/x509.h>

#include "oss/error/ClientStatus.h"
#include "oss/http/RequestUrl.h"

namespace CloudStorage::OSS {
namespace {

std::string ClientErrorCode(CURLcode code) {
    return "ClientError:" + std::to_string(CurlFailureStatus(code));
}

}  // namespace

CertificateFailure CertificateFailureOf(CURL* handle, CURLcode code, const std::string& caFile) {
    CertificateFailure failure;
    if (code == CURLE_SSL_CACERT_BADFILE) {
        failure.kind = CertificateFailure::Kind::CaFileUnreadable;
        failure.caFile = caFile;
        return failure;
    }
    if (code != CURLE_PEER_FAILED_VERIFICATION)
        return failure;
    char* url = nullptr;
    curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &url);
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
            return "the server's certificate is not trusted: " + failure.host +
                   (failure.reason.empty() ? "" : " (" + failure.reason + ")");
        case CertificateFailure::Kind::HostMismatch:
            return "the certificate does not match the host: " + failure.host;
        case CertificateFailure::Kind::CaFileUnreadable:
            return "the CA file cannot be read: " + failure.caFile;
        case CertificateFailure::Kind::None:
            break;
    }
    return {};
}

bool IsCertificateFailureCode(std::string_view errorCode) {
    return errorCode == ClientErrorCode(CURLE_PEER_FAILED_VERIFICATION) ||
           errorCode == ClientErrorCode(CURLE_SSL_CACERT_BADFILE);
}

}  // namespace CloudStorage::OSS
