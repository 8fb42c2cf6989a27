/*
 * A TLS server on loopback for tests of certificate checks. MakeContext builds a server context
 * from a PEM certificate and key held in memory. Serve handshakes on each connection, records
 * every decrypted byte in received_, and writes the fixed answer after each whole request. The
 * helpers beside it create a test CA, certificates issued by it (valid or already expired) for
 * chosen hosts, and files to hold PEM text.
 */
#include "TlsLoopbackServer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <stdexcept>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

namespace orlo::testing {
namespace {

// Casts the untyped pointer the context handle stores back to the OpenSSL type.
SSL_CTX* Context(void* context) {
    return static_cast<SSL_CTX*>(context);
}

}  // namespace

TlsLoopbackServer::ContextHandle TlsLoopbackServer::MakeContext(
    const devserver::TlsIdentity& identity) {
    ContextHandle context(SSL_CTX_new(TLS_server_method()),
                          [](void* context) { SSL_CTX_free(Context(context)); });
    BIO* certificate = BIO_new_mem_buf(identity.certificatePem.data(),
                                       static_cast<int>(identity.certificatePem.size()));
    BIO* key = BIO_new_mem_buf(identity.privateKeyPem.data(),
                               static_cast<int>(identity.privateKeyPem.size()));
    // Parsing from memory BIOs avoids temporary files; a parse failure yields null, which makes
    // ready false.
    X509* x509 = PEM_read_bio_X509(certificate, nullptr, nullptr, nullptr);
    EVP_PKEY* privateKey = PEM_read_bio_PrivateKey(key, nullptr, nullptr, nullptr);
    const bool ready = context && x509 && privateKey &&
                       SSL_CTX_use_certificate(Context(context.get()), x509) == 1 &&
                       SSL_CTX_use_PrivateKey(Context(context.get()), privateKey) == 1;
    // The context keeps its own references, so the local certificate, key and BIOs are freed on
    // both outcomes.
    X509_free(x509);
    EVP_PKEY_free(privateKey);
    BIO_free(certificate);
    BIO_free(key);
    if (!ready)
        throw std::runtime_error("TlsLoopbackServer: unusable certificate");
    return context;
}

TlsLoopbackServer::TlsLoopbackServer(const devserver::TlsIdentity& identity, std::string answer)
    : answer_(std::move(answer)), context_(MakeContext(identity)) {
    // A client that hangs up first must not end the test with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
}

std::string TlsLoopbackServer::Url(const std::string& host) const {
    std::string url = listener_.Url();  // "http://127.0.0.1:PORT"
    // Keeps ":PORT" from the listener URL but swaps in the scheme and host, so a test can ask for
    // a name its certificate does or does not cover.
    return "https://" + host + url.substr(url.rfind(':'));
}

std::string TlsLoopbackServer::Received() const {
    // Serve appends from worker threads, so a copy is taken under the lock.
    std::lock_guard lock(receivedMutex_);
    return received_;
}

void TlsLoopbackServer::Serve(int socket) {
    // A client that stops halfway must not hold the listener for long.
    const timeval patience{5, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    SSL* ssl = SSL_new(Context(context_.get()));
    SSL_set_fd(ssl, socket);
    if (SSL_accept(ssl) == 1) {
        std::string request;
        char buffer[4096];
        for (;;) {
            // Ends on close, on error, or when the 5 s receive timeout passes.
            const int received = SSL_read(ssl, buffer, sizeof buffer);
            if (received <= 0)
                break;
            request.append(buffer, static_cast<std::size_t>(received));
            {
                std::lock_guard lock(receivedMutex_);
                received_.append(buffer, static_cast<std::size_t>(received));
            }
            if (LoopbackListener::HoldsWholeRequest(request)) {
                SSL_write(ssl, answer_.data(), static_cast<int>(answer_.size()));
                // Clearing lets one connection carry several requests, each answered in turn.
                request.clear();
            }
        }
        SSL_shutdown(ssl);
    }
    SSL_free(ssl);
    // Clears this thread's OpenSSL error queue, so a failed handshake leaves no errors behind for
    // later calls.
    ERR_clear_error();
}

devserver::TlsIdentity MakeTestAuthority() {
    return devserver::MakeCertificateAuthority("Orlo test CA");
}

devserver::TlsIdentity IssueTestCertificate(const devserver::TlsIdentity& authority,
                                            const std::vector<std::string>& hosts, bool expired) {
    using namespace std::chrono;
    const auto now = system_clock::now();
    // An expired certificate runs from 30 days ago to yesterday; otherwise it runs from yesterday
    // to 30 days ahead, so it is already valid now.
    return devserver::IssueServerCertificate(
        authority, {.hosts = hosts,
                    .notBefore = now - days(expired ? 30 : 1),
                    .notAfter = expired ? now - days(1) : now + days(30)});
}

std::string WriteTextFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
    // Returns the path as a string so it can be passed directly as a CA or certificate file
    // argument.
    return path.string();
}

}  // namespace orlo::testing
