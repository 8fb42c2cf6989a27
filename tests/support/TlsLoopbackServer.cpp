#include "TlsLoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <stdexcept>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

namespace orlo::testing {
namespace {

SSL_CTX* Context(void* context) {
    return static_cast<SSL_CTX*>(context);
}

// True once `request` holds a whole head and the body its Content-Length announces.
bool IsComplete(const std::string& request) {
    const auto headEnd = request.find("\r\n\r\n");
    if (headEnd == std::string::npos)
        return false;
    const auto lengthAt = request.find("Content-Length: ");
    const std::size_t bodyLength = lengthAt == std::string::npos || lengthAt > headEnd
                                       ? 0
                                       : std::stoul(request.substr(lengthAt + 16));
    return request.size() >= headEnd + 4 + bodyLength;
}

}  // namespace

TlsLoopbackServer::TlsLoopbackServer(const devserver::TlsIdentity& identity, std::string answer)
    : answer_(std::move(answer)) {
    // A client that hangs up first must not end the test with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    BIO* certificate = BIO_new_mem_buf(identity.certificatePem.data(),
                                       static_cast<int>(identity.certificatePem.size()));
    BIO* key = BIO_new_mem_buf(identity.privateKeyPem.data(),
                               static_cast<int>(identity.privateKeyPem.size()));
    X509* x509 = PEM_read_bio_X509(certificate, nullptr, nullptr, nullptr);
    EVP_PKEY* privateKey = PEM_read_bio_PrivateKey(key, nullptr, nullptr, nullptr);
    const bool ready = context && x509 && privateKey &&
                       SSL_CTX_use_certificate(context, x509) == 1 &&
                       SSL_CTX_use_PrivateKey(context, privateKey) == 1;
    X509_free(x509);
    EVP_PKEY_free(privateKey);
    BIO_free(certificate);
    BIO_free(key);
    if (!ready) {
        SSL_CTX_free(context);
        throw std::runtime_error("TlsLoopbackServer: unusable certificate");
    }
    context_ = context;

    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 16);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

TlsLoopbackServer::~TlsLoopbackServer() {
    stopping_ = true;
    acceptor_.join();
    ::close(listener_);
    SSL_CTX_free(Context(context_));
}

std::string TlsLoopbackServer::Url(const std::string& host) const {
    return "https://" + host + ":" + std::to_string(port_);
}

std::string TlsLoopbackServer::Received() const {
    std::lock_guard lock(receivedMutex_);
    return received_;
}

void TlsLoopbackServer::AcceptLoop() {
    while (!stopping_) {
        pollfd poller{listener_, POLLIN, 0};
        if (::poll(&poller, 1, 50) <= 0)
            continue;
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        ++connections_;
        Serve(connection);
        ::close(connection);
    }
}

void TlsLoopbackServer::Serve(int socket) {
    // A client that stops halfway must not hold the listener for long.
    const timeval patience{5, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    SSL* ssl = SSL_new(Context(context_));
    SSL_set_fd(ssl, socket);
    if (SSL_accept(ssl) == 1) {
        std::string request;
        char buffer[4096];
        for (;;) {
            const int received = SSL_read(ssl, buffer, sizeof buffer);
            if (received <= 0)
                break;
            request.append(buffer, static_cast<std::size_t>(received));
            {
                std::lock_guard lock(receivedMutex_);
                received_.append(buffer, static_cast<std::size_t>(received));
            }
            if (IsComplete(request)) {
                SSL_write(ssl, answer_.data(), static_cast<int>(answer_.size()));
                request.clear();
            }
        }
        SSL_shutdown(ssl);
    }
    SSL_free(ssl);
    ERR_clear_error();
}

devserver::TlsIdentity MakeTestAuthority() {
    return devserver::MakeCertificateAuthority("Orlo test CA");
}

devserver::TlsIdentity IssueTestCertificate(const devserver::TlsIdentity& authority,
                                            const std::vector<std::string>& hosts, bool expired) {
    using namespace std::chrono;
    const auto now = system_clock::now();
    return devserver::IssueServerCertificate(
        authority, {.hosts = hosts,
                    .notBefore = now - days(expired ? 30 : 1),
                    .notAfter = expired ? now - days(1) : now + days(30)});
}

std::string WriteTextFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

}  // namespace orlo::testing
