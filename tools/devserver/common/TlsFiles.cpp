/*
 * Keeps the https certificate files in one folder and makes only what is missing or no longer
 * fits. PrepareTlsFiles first loads or creates the certificate authority. It then checks the
 * current server certificate against that authority and the wanted hosts, and issues a new one
 * only when the check fails. ReadText reads a file whole, and a missing file reads as empty text.
 * WriteText goes through a sibling ".partial" file that is renamed into place, and private keys
 * are limited to their owner.
 */
#include "common/TlsFiles.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "common/TlsCertificates.h"

namespace orlo::devserver {
namespace {

using std::chrono::days;
using std::chrono::system_clock;

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void WriteText(const std::filesystem::path& path, const std::string& text, bool secret) {
    const std::filesystem::path partial = path.string() + ".partial";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        // Permissions go on the partial file before any key text is written into it.
        if (secret) {
            std::filesystem::permissions(
                partial, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        }
        file << text;
        if (!file.flush())
            throw std::runtime_error("cannot write " + partial.string());
    }
    // Never a half-written file under the real name, even when the stand-in is killed.
    std::filesystem::rename(partial, path);
}

}  // namespace

TlsFiles PrepareTlsFiles(const std::filesystem::path& folder,
                         const std::vector<std::string>& hosts) {
    std::filesystem::create_directories(folder);
    const TlsFiles files{folder / "ca.pem", folder / "server.pem", folder / "server-key.pem"};
    const std::filesystem::path authorityKey = folder / "ca-key.pem";

    TlsIdentity authority{ReadText(files.authorityCertificate), ReadText(authorityKey)};
    if (authority.certificatePem.empty() || authority.privateKeyPem.empty()) {
        authority = MakeCertificateAuthority("Orlo devserver local CA");
        WriteText(authorityKey, authority.privateKeyPem, true);
        WriteText(files.authorityCertificate, authority.certificatePem, false);
    }

    const auto now = system_clock::now();
    const TlsIdentity current{ReadText(files.serverCertificate), ReadText(files.serverKey)};
    // A newly made authority fails this check for the old certificate, since it did not sign it.
    // The new certificate starts an hour back and lasts 365 days, so it is issued again after
    // about 335 days, once fewer than 30 remain.
    if (!CertificateServes(current, authority.certificatePem, hosts, now, now + days(30))) {
        const TlsIdentity server =
            IssueServerCertificate(authority, {.hosts = hosts,
                                               .notBefore = now - std::chrono::hours(1),
                                               .notAfter = now + days(365)});
        WriteText(files.serverKey, server.privateKeyPem, true);
        WriteText(files.serverCertificate, server.certificatePem, false);
    }
    return files;
}

}  // namespace orlo::devserver
