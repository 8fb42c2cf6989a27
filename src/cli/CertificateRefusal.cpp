/*
 * Turns an https verification refusal, whether from a platform service transfer or from a storage
 * upload, into a CliFailure with exit code 4 and a hint that matches the check that failed. Each
 * function returns nullopt when the failure was no certificate refusal, so callers try it first
 * and fall back to their own failure.
 */
#include "cli/CertificateRefusal.h"

#include "oss/http/CertificateCheck.h"

namespace orlo::cli {
namespace {

constexpr const char* kUntrustedHint =
    "Nothing was sent. If the service uses a private certificate authority, set ORLO_CA_FILE to "
    "its certificate (PEM).";
constexpr const char* kHostMismatchHint =
    "Nothing was sent. Check the host name in the service address: the certificate names "
    "another one.";
constexpr const char* kCaFileHint =
    "Point ORLO_CA_FILE at a readable PEM file of the certificate authority.";

}  // namespace

std::optional<CliFailure> CertificateRefusal(const std::string& what,
                                             const service::TransferFailure& failure) {
    using Kind = service::TransferFailure::Kind;
    if (!failure.IsCertificateFailure())
        return std::nullopt;
    // A host mismatch and an unreadable CA file each get their own hint; any other certificate
    // failure gets the untrusted-authority hint.
    const char* hint = failure.kind == Kind::CertificateHostMismatch ? kHostMismatchHint
                       : failure.kind == Kind::CaFileUnreadable      ? kCaFileHint
                                                                     : kUntrustedHint;
    return CliFailure{ExitCode::ServiceUnreachable, what + ": " + failure.text, hint};
}

std::optional<CliFailure> StorageCertificateRefusal(const std::string& what,
                                                    const std::string& errorCode,
                                                    const std::string& message) {
    using Kind = CloudStorage::OSS::CertificateFailure::Kind;
    // The storage error code and message alone decide whether this was a certificate refusal; the
    // message then goes into `what`.
    const auto failure = CloudStorage::OSS::CertificateFailureOfError(errorCode, message);
    if (!failure)
        return std::nullopt;
    return CliFailure{ExitCode::ServiceUnreachable, what + ": " + message,
                      failure.kind == Kind::CaFileUnreadable ? kCaFileHint
                      : failure.kind == Kind::HostMismatch   ? kHostMismatchHint
                                                             : kUntrustedHint};
}

}  // namespace orlo::cli
