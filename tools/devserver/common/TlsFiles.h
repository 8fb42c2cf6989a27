#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orlo::devserver {

// The files an https stand-in serves with.
struct TlsFiles {
    std::filesystem::path authorityCertificate;  // the CA file clients trust ("ca.pem")
    std::filesystem::path serverCertificate;
    std::filesystem::path serverKey;
};

// Makes the stand-in's certificate authority in `folder` on first use and keeps it afterwards, so
// a client that trusts it once goes on trusting it. The server certificate is issued again when
// it is missing, names other hosts than `hosts`, expires within 30 days or was not signed by the
// authority. Private keys are readable by their owner only. Throws std::runtime_error on failure.
TlsFiles PrepareTlsFiles(const std::filesystem::path& folder,
                         const std::vector<std::string>& hosts);

}  // namespace orlo::devserver
