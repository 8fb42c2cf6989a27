#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "TlsCertificates.h"

namespace orlo::testing {

// An https listener on an ephemeral loopback port that serves one certificate, for clients that
// must refuse it. It completes the handshakes the client lets through, keeps every byte of
// request it receives and answers each request with `answer`.
class TlsLoopbackServer {
public:
    TlsLoopbackServer(const devserver::TlsIdentity& identity, std::string answer);
    ~TlsLoopbackServer();
    TlsLoopbackServer(const TlsLoopbackServer&) = delete;
    TlsLoopbackServer& operator=(const TlsLoopbackServer&) = delete;

    // "https://HOST:PORT" for a host that reaches loopback.
    std::string Url(const std::string& host = "127.0.0.1") const;
    // Connections accepted: a refusing client still connects and starts the handshake.
    int Connections() const { return connections_; }
    // Decrypted bytes that arrived after a handshake: the requests the client sent.
    std::string Received() const;

private:
    void AcceptLoop();
    void Serve(int socket);

    std::string answer_;
    void* context_ = nullptr;  // SSL_CTX
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    mutable std::mutex receivedMutex_;
    std::string received_;
    std::thread acceptor_;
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
