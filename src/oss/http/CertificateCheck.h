#pragma once

#include <string>
#include <string_view>

#include <curl/curl.h>

namespace CloudStorage::OSS {

// Why TLS verification refused a server. Nothing of the request has been sent when it does:
// curl checks the certificate during the handshake, before the first byte of the request.
struct CertificateFailure {
    enum class Kind {
        None,              // no certificate check failed
        Untrusted,         // no trusted authority signed it, or it expired or was revoked
        HostMismatch,      // a trusted certificate for another host name
        CaFileUnreadable,  // the extra CA file could not be read
    };
    Kind kind = Kind::None;
    std::string host;    // the host the client asked for
    std::string reason;  // the verifier's words for an untrusted one ("certificate has expired")
    std::string caFile;  // for CaFileUnreadable

    explicit operator bool() const { return kind != Kind::None; }
};

// Reads, after `curl_easy_perform` on `handle` returned `code`, whether a certificate check
// stopped the transfer. `caFile` is the extra CA file the handle was given, if any.
CertificateFailure CertificateFailureOf(CURL* handle, CURLcode code, const std::string& caFile);

// "the server's certificate is not trusted: HOST (REASON)",
// "the certificate does not match the host: HOST" or "the CA file cannot be read: PATH".
std::string DescribeCertificateFailure(const CertificateFailure& failure);

// The certificate failure a storage error reports: `errorCode` and the message that
// `DescribeCertificateFailure` wrote for it. Kind::None for any other error.
CertificateFailure CertificateFailureOfError(std::string_view errorCode, std::string_view message);

// True for the storage error codes a certificate failure gives ("ClientError:200060", the peer
// failed verification, and "ClientError:200077", the CA file cannot be read).
bool IsCertificateFailureCode(std::string_view errorCode);

}  // namespace CloudStorage::OSS
