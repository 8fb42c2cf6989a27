#pragma once

#include <chrono>
#include <string>
#include <vector>

// Certificates for serving https on a development machine, made with OpenSSL: a private
// certificate authority and server certificates it signs. Tests use the same code to make
// certificates a client must refuse (another authority, another host, expired).
namespace orlo::devserver {

// A certificate and its private key, both as PEM text.
struct TlsIdentity {
    std::string certificatePem;
    std::string privateKeyPem;
};

// A self-signed certificate authority named `commonName`, valid from an hour ago for ten years.
// Throws std::runtime_error when OpenSSL fails.
TlsIdentity MakeCertificateAuthority(const std::string& commonName);

struct ServerCertificateTerms {
    // The names the certificate is for: IP literals become IP address names, the rest DNS names.
    std::vector<std::string> hosts;
    std::chrono::system_clock::time_point notBefore;
    std::chrono::system_clock::time_point notAfter;
};

// A server certificate for `terms`, signed by `authority`. Throws std::runtime_error when
// OpenSSL fails or `hosts` is empty.
TlsIdentity IssueServerCertificate(const TlsIdentity& authority,
                                   const ServerCertificateTerms& terms);

// True when the certificate of `server` goes with its key, was signed by `authorityPem`, names
// every host of `hosts` and is valid from `from` until at least `until`.
bool CertificateServes(const TlsIdentity& server, const std::string& authorityPem,
                       const std::vector<std::string>& hosts,
                       std::chrono::system_clock::time_point from,
                       std::chrono::system_clock::time_point until);

}  // namespace orlo::devserver
