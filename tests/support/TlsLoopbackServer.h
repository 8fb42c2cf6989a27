#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "LoopbackListener.h"
#include "TlsCertificates.h"

namespace orlo::testing {

// An https listener on an ephemeral loopback port that serves one certificate, for clients that
// must refuse it. It completes the handshakes the client lets through, keeps every byte of
// request it receives and answers each request with `answer`.
class TlsLoopbackServer {
public:
    TlsLoopbackServer(const devserver::TlsIdentity& identity, std::string answer);
    TlsLoopbackServer(const TlsLoopbackServer&) = delete;
    TlsLoopbackServer& operator=(const TlsLoopbackServer&) = delete;

    // "https://HOST:PORT" for a host that reaches loopback.
    std::string Url(const std::string& host = "127.0.0.1") const;
    // Connections accepted: a refusing client still connects and starts the handshake.
    int Connections() const { return listener_.Connections(); }
    // Decrypted bytes that arrived after a handshake: the requests the client sent.
    std::string Received() const;

private:
    void Serve(int socket);

    using ContextHandle = std::unique_ptr<void, void (*)(void*)>;  // an SSL_CTX
    static ContextHandle MakeContext(const devserver::TlsIdentity& identity);

    std::string answer_;
    ContextHandle context_;
    mutable std::mutex receivedMutex_;
    std::string received_;
    // Last: destroyed first, so no connection is served once the rest is gone.
    LoopbackListener listener_{[this](int socket, int) { Serve(socket); }};
};

// A certificate authority, and server certificates it signs for `hosts`, valid now or (when
// `expired`) only until yesterday.
devserver::TlsIdentity MakeTestAuthority();
devserver::TlsIdentity IssueTestCertificate(const devserver::TlsIdentity& authority,
                                            const std::vector<std::string>& hosts,
                                            bool expired = false);

// Writes `text` to `path` and returns the path as text (for ORLO_CA_FILE and CA settings).
std::string WriteTextFile(const std::filesystem::path& path, const std::string& text);

}  // namespace orlo::testing
