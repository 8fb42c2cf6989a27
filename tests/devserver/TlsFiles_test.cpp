/*
 * Tests the TLS files kept in a data folder and the check that decides whether a certificate still
 * serves. PrepareTlsFiles makes the authority on its first call and keeps it on later calls. It
 * issues the server certificate again only when the certificate on disk no longer serves the
 * requested hosts. CertificateServes is the single judge of that: it takes a certificate and key
 * pair, an authority's certificate, a list of hosts and a time window, and each test checks it
 * directly.
 */
#include "common/TlsFiles.h"

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "DevServerProcess.h"
#include "common/TlsCertificates.h"

namespace orlo::devserver {
namespace {

using std::chrono::days;
using std::chrono::system_clock;

// Reads the whole file as bytes, giving an empty string when it cannot be opened.
std::string Read(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Clients keep trusting the authority of the first start; the server certificate is made again
// whenever it would not serve.
TEST(TlsFilesTest, TheAuthorityStaysAndTheServerCertificateFollowsTheHosts) {
    const orlo::testing::TemporaryDirectory data;
    const auto folder = data.Path() / "tls";
    const std::vector<std::string> loopback = {"127.0.0.1", "localhost"};
    const TlsFiles files = PrepareTlsFiles(folder, loopback);
    const std::string authority = Read(files.authorityCertificate);
    const std::string server = Read(files.serverCertificate);
    const auto now = system_clock::now();
    // The certificate must serve the loopback hosts for the next 300 days under the authority it
    // was made with.
    EXPECT_TRUE(CertificateServes({server, Read(files.serverKey)}, authority, loopback, now,
                                  now + days(300)));
    // Both private keys must be readable and writable by their owner alone.
    for (const auto& key : {files.serverKey, folder / "ca-key.pem"}) {
        EXPECT_EQ(std::filesystem::status(key).permissions(),
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
            << key;
    }

    // Preparing again with the same hosts must leave the certificate byte for byte as it was.
    PrepareTlsFiles(folder, loopback);
    EXPECT_EQ(Read(files.serverCertificate), server);

    const std::vector<std::string> other = {"127.0.0.1", "build-host.example"};
    PrepareTlsFiles(folder, other);
    // A host list that changes makes a new certificate, still under the first authority.
    EXPECT_NE(Read(files.serverCertificate), server);
    EXPECT_TRUE(CertificateServes({Read(files.serverCertificate), Read(files.serverKey)}, authority,
                                  other, now, now + days(300)));

    // Truncated PEM no longer serves, so the next preparation must replace it. The authority must
    // stay untouched throughout.
    std::ofstream(files.serverCertificate) << "-----BEGIN CERTIFICATE-----\ncut short";
    PrepareTlsFiles(folder, other);
    EXPECT_TRUE(CertificateServes({Read(files.serverCertificate), Read(files.serverKey)}, authority,
                                  other, now, now + days(300)));
    EXPECT_EQ(Read(files.authorityCertificate), authority);
}

TEST(TlsFilesTest, ServingNeedsTheRightAuthorityHostsKeyAndTime) {
    const TlsIdentity authority = MakeCertificateAuthority("test");
    const TlsIdentity stranger = MakeCertificateAuthority("stranger");
    const auto now = system_clock::now();
    const TlsIdentity server =
        IssueServerCertificate(authority, {.hosts = {"127.0.0.1", "localhost"},
                                           .notBefore = now - days(1),
                                           .notAfter = now + days(10)});
    const TlsIdentity otherKey = IssueServerCertificate(
        authority,
        {.hosts = {"127.0.0.1"}, .notBefore = now - days(1), .notAfter = now + days(10)});
    // The window runs from now to now, a single instant inside the certificate's ten days.
    EXPECT_TRUE(CertificateServes(server, authority.certificatePem, {"localhost"}, now, now));
    EXPECT_FALSE(CertificateServes(server, stranger.certificatePem, {"localhost"}, now, now));
    EXPECT_FALSE(CertificateServes(server, authority.certificatePem, {"10.0.0.1"}, now, now));
    // The certificate is paired with the private key of a different issued certificate.
    EXPECT_FALSE(CertificateServes({server.certificatePem, otherKey.privateKeyPem},
                                   authority.certificatePem, {"localhost"}, now, now));
    // The certificate ends after 10 days, so a window of 30 days is not served.
    EXPECT_FALSE(
        CertificateServes(server, authority.certificatePem, {"localhost"}, now, now + days(30)));
}

}  // namespace
}  // namespace orlo::devserver
