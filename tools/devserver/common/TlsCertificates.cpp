/*
 * Builds a local certificate authority and server certificates signed by it, passing both around
 * as PEM text in TlsIdentity. It also checks whether a stored identity serves given hosts over a
 * time span. Each OpenSSL object lives in a unique_ptr with its free function, and each failed
 * step throws runtime_error through Require, so partly built objects are freed on the way out.
 * Issuing parses the authority back from its PEM, so the identity MakeCertificateAuthority
 * returned is what it needs. CertificateServes clears the OpenSSL error queue after its checks.
 */
#include "common/TlsCertificates.h"

#include <arpa/inet.h>

#include <memory>
#include <stdexcept>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace orlo::devserver {
namespace {

// The free function is a template argument, so each alias below has a stateless deleter that calls
// it.
template <auto Free>
struct Deleter {
    template <typename T>
    void operator()(T* object) const {
        Free(object);
    }
};
using Certificate = std::unique_ptr<X509, Deleter<X509_free>>;
using PrivateKey = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO_free>>;
using Extension = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION_free>>;
using BigNumber = std::unique_ptr<BIGNUM, Deleter<BN_free>>;

// The message reads "TLS certificate: <what> failed".
void Require(bool condition, const char* what) {
    if (!condition)
        throw std::runtime_error(std::string("TLS certificate: ") + what + " failed");
}

PrivateKey NewKey() {
    // Keys are EC keys on the P-256 curve.
    PrivateKey key(EVP_EC_gen("P-256"));
    Require(key != nullptr, "key generation");
    return key;
}

std::string ToPem(const X509* certificate) {
    Bio bio(BIO_new(BIO_s_mem()));
    Require(bio && PEM_write_bio_X509(bio.get(), certificate) == 1, "writing the certificate");
    char* data = nullptr;
    // The memory BIO's data is not NUL-terminated, so its length is used, and the bytes are copied
    // before the BIO is freed.
    const long length = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(length));
}

std::string ToPem(const EVP_PKEY* key) {
    Bio bio(BIO_new(BIO_s_mem()));
    Require(
        bio && PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1,
        "writing the key");
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(length));
}

Certificate CertificateFromPem(const std::string& pem) {
    Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    // Yields nullptr when the BIO cannot be made or the PEM does not parse; callers check for it.
    return Certificate(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr);
}

PrivateKey KeyFromPem(const std::string& pem) {
    Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    return PrivateKey(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr)
                          : nullptr);
}

void SetRandomSerial(X509* certificate) {
    unsigned char bytes[16];
    Require(RAND_bytes(bytes, sizeof bytes) == 1, "serial number");
    // DER integers are signed, so clearing the top bit keeps the 128-bit random serial positive.
    bytes[0] &= 0x7f;  // positive
    BigNumber number(BN_bin2bn(bytes, sizeof bytes, nullptr));
    Require(number && BN_to_ASN1_INTEGER(number.get(), X509_get_serialNumber(certificate)),
            "serial number");
}

void SetValidity(X509* certificate, std::chrono::system_clock::time_point notBefore,
                 std::chrono::system_clock::time_point notAfter) {
    // to_time_t keeps whole seconds only.
    Require(ASN1_TIME_set(X509_getm_notBefore(certificate),
                          std::chrono::system_clock::to_time_t(notBefore)) &&
                ASN1_TIME_set(X509_getm_notAfter(certificate),
                              std::chrono::system_clock::to_time_t(notAfter)),
            "validity");
}

void SetCommonName(X509_NAME* name, const std::string& commonName) {
    // The organisation is fixed; the common name is the caller's. A length of -1 reads each value
    // up to its NUL.
    Require(X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8,
                                       reinterpret_cast<const unsigned char*>("Orlo devserver"), -1,
                                       -1, 0) == 1 &&
                X509_NAME_add_entry_by_txt(
                    name, "CN", MBSTRING_UTF8,
                    reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0) == 1,
            "subject name");
}

// `issuer` is the signing certificate (the certificate itself when self-signed).
void AddExtension(X509* certificate, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The issuer is set so that "keyid:always" reads the issuer's subject key identifier, which
    // must therefore be added first.
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    Extension extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str()));
    Require(extension && X509_add_ext(certificate, extension.get(), -1) == 1, "extension");
}

bool IsIpAddress(const std::string& host) {
    // 16 bytes hold either an IPv4 or an IPv6 address.
    unsigned char address[16];
    return inet_pton(AF_INET, host.c_str(), address) == 1 ||
           inet_pton(AF_INET6, host.c_str(), address) == 1;
}

Certificate NewCertificate(EVP_PKEY* subjectKey) {
    Certificate certificate(X509_new());
    // Version 2 is X.509 v3, which the extensions need; versions count from zero.
    Require(certificate && X509_set_version(certificate.get(), 2) == 1 &&
                X509_set_pubkey(certificate.get(), subjectKey) == 1,
            "certificate");
    SetRandomSerial(certificate.get());
    return certificate;
}

}  // namespace

TlsIdentity MakeCertificateAuthority(const std::string& commonName) {
    PrivateKey key = NewKey();
    Certificate certificate = NewCertificate(key.get());
    const auto now = std::chrono::system_clock::now();
    // Backdated by an hour, so a clock slightly behind still accepts it; it lasts 3650 days.
    SetValidity(certificate.get(), now - std::chrono::hours(1), now + std::chrono::days(10 * 365));
    SetCommonName(X509_get_subject_name(certificate.get()), commonName);
    // Self-signed: the issuer name is its own subject name.
    Require(X509_set_issuer_name(certificate.get(), X509_get_subject_name(certificate.get())) == 1,
            "issuer name");
    X509* self = certificate.get();
    // The subject key identifier comes before the authority key identifier, because here the
    // certificate is its own issuer.
    AddExtension(self, self, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(self, self, NID_key_usage, "critical,keyCertSign,cRLSign");
    AddExtension(self, self, NID_subject_key_identifier, "hash");
    AddExtension(self, self, NID_authority_key_identifier, "keyid:always");
    Require(X509_sign(self, key.get(), EVP_sha256()) > 0, "signing");
    return {ToPem(self), ToPem(key.get())};
}

TlsIdentity IssueServerCertificate(const TlsIdentity& authority,
                                   const ServerCertificateTerms& terms) {
    // The first host becomes the common name, so at least one is required.
    Require(!terms.hosts.empty(), "naming a host");
    Certificate authorityCertificate = CertificateFromPem(authority.certificatePem);
    PrivateKey authorityKey = KeyFromPem(authority.privateKeyPem);
    Require(authorityCertificate && authorityKey, "reading the authority");

    PrivateKey key = NewKey();
    Certificate certificate = NewCertificate(key.get());
    SetValidity(certificate.get(), terms.notBefore, terms.notAfter);
    SetCommonName(X509_get_subject_name(certificate.get()), terms.hosts.front());
    Require(X509_set_issuer_name(certificate.get(),
                                 X509_get_subject_name(authorityCertificate.get())) == 1,
            "issuer name");
    std::string names;
    for (const std::string& host : terms.hosts) {
        names +=
            (names.empty() ? "" : ",") + std::string(IsIpAddress(host) ? "IP:" : "DNS:") + host;
    }
    X509* issuer = authorityCertificate.get();
    X509* self = certificate.get();
    AddExtension(self, issuer, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(self, issuer, NID_key_usage, "critical,digitalSignature");
    AddExtension(self, issuer, NID_ext_key_usage, "serverAuth");
    AddExtension(self, issuer, NID_subject_alt_name, names);
    AddExtension(self, issuer, NID_subject_key_identifier, "hash");
    AddExtension(self, issuer, NID_authority_key_identifier, "keyid:always");
    // Signed with the authority's key, not the new server key.
    Require(X509_sign(self, authorityKey.get(), EVP_sha256()) > 0, "signing");
    return {ToPem(self), ToPem(key.get())};
}

namespace {

bool ServesUnchecked(const TlsIdentity& server, const std::string& authorityPem,
                     const std::vector<std::string>& hosts,
                     std::chrono::system_clock::time_point from,
                     std::chrono::system_clock::time_point until) {
    const Certificate certificate = CertificateFromPem(server.certificatePem);
    const PrivateKey key = KeyFromPem(server.privateKeyPem);
    const Certificate authority = CertificateFromPem(authorityPem);
    if (!certificate || !key || !authority)
        return false;
    // The private key must belong to the certificate's public key.
    if (X509_check_private_key(certificate.get(), key.get()) != 1)
        return false;
    // X509_check_issued compares the authority's subject and key identifiers with the
    // certificate's issuer fields.
    if (X509_check_issued(authority.get(), certificate.get()) != X509_V_OK)
        return false;
    // X509_get_pubkey returns a new reference, which PrivateKey frees.
    PrivateKey authorityKey(X509_get_pubkey(authority.get()));
    if (!authorityKey || X509_verify(certificate.get(), authorityKey.get()) != 1)
        return false;
    // The certificate must start no later than `from` and end after `until`, as the comparisons
    // below require.
    time_t fromTime = std::chrono::system_clock::to_time_t(from);
    time_t untilTime = std::chrono::system_clock::to_time_t(until);
    // -1: earlier than or equal to the time given, 1: later, 0: unreadable.
    if (X509_cmp_time(X509_get0_notBefore(certificate.get()), &fromTime) != -1 ||
        X509_cmp_time(X509_get0_notAfter(certificate.get()), &untilTime) != 1) {
        return false;
    }
    // Every host must be named by the certificate as an IP address or DNS name; an empty list
    // passes.
    for (const std::string& host : hosts) {
        const int matched =
            IsIpAddress(host)
                ? X509_check_ip_asc(certificate.get(), host.c_str(), 0)
                : X509_check_host(certificate.get(), host.c_str(), host.size(), 0, nullptr);
        if (matched != 1)
            return false;
    }
    return true;
}

}  // namespace

bool CertificateServes(const TlsIdentity& server, const std::string& authorityPem,
                       const std::vector<std::string>& hosts,
                       std::chrono::system_clock::time_point from,
                       std::chrono::system_clock::time_point until) {
    // The error queue is cleared whether the check succeeded or failed.
    const bool serves = ServesUnchecked(server, authorityPem, hosts, from, until);
    // A refused file leaves OpenSSL errors behind that must not reach the next TLS connection.
    ERR_clear_error();
    return serves;
}

}  // namespace orlo::devserver
