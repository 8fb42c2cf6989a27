/*
 * A tiny TCP server for tests that need misbehaving peers. The constructor binds port 0 on
 * loopback, reads back the port the kernel chose, and starts an accept thread. That thread polls
 * with a short timeout so it can notice stopping_. It gives every accepted socket a worker thread
 * that runs serve_ with a running connection index. The static helpers are used by serve_
 * callbacks, and by TlsLoopbackServer, to read one HTTP request and send raw bytes.
 */
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orlo::testing {

// A raw TCP listener on an ephemeral loopback port that hands each accepted connection to
// `serve` on its own thread, for answers no well-behaved server gives: silence, partial bodies.
class LoopbackListener {
public:
    using Connection = std::function<void(int socket, int connectionIndex)>;

    explicit LoopbackListener(Connection serve) : serve_(std::move(serve)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 16);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        // getsockname is the only way to learn which port binding to port 0 obtained.
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { AcceptLoop(); });
    }

    ~LoopbackListener() {
        // AcceptLoop sees the flag within one 50 ms poll, and the join returns only after every
        // worker's serve_ has finished.
        stopping_ = true;
        acceptor_.join();
        ::close(listener_);
    }

    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int Connections() const { return connections_; }

    // True once `request` holds a whole head and the body its Content-Length announces.
    static bool HoldsWholeRequest(const std::string& request) {
        const auto headEnd = request.find("\r\n\r\n");
        if (headEnd == std::string::npos)
            return false;
        const auto lengthAt = request.find("\r\nContent-Length: ");
        // 18 is the length of "\r\nContent-Length: "; a match after the head, or none at all,
        // means no body. With the head ending at 100 and Content-Length 5, the whole request is
        // 109 bytes.
        const std::size_t bodyLength =
            lengthAt > headEnd ? 0 : std::stoul(request.substr(lengthAt + 18));
        return request.size() >= headEnd + 4 + bodyLength;
    }

    // Reads one request head and a body of Content-Length bytes; returns everything read.
    static std::string ReadRequest(int socket) {
        std::string request;
        char buffer[4096];
        while (!HoldsWholeRequest(request)) {
            // Stops early on close or error, returning whatever partial request arrived.
            const ssize_t received = ::recv(socket, buffer, sizeof buffer, 0);
            if (received <= 0)
                break;
            request.append(buffer, static_cast<std::size_t>(received));
        }
        return request;
    }

    static void Send(int socket, const std::string& text) {
        ::send(socket, text.data(), text.size(), MSG_NOSIGNAL);
    }

private:
    void AcceptLoop() {
        std::vector<std::thread> workers;
        while (!stopping_) {
            pollfd poller{listener_, POLLIN, 0};
            // The 50 ms timeout is what lets the loop check stopping_ between connections.
            if (::poll(&poller, 1, 50) <= 0)
                continue;
            const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                continue;
            // Indices count accepted connections from 0 in order; Connections() reports the same
            // counter.
            const int index = connections_++;
            workers.emplace_back([this, connection, index] {
                // The worker closes the socket after serve_ returns, so serve_ must not close it
                // itself.
                serve_(connection, index);
                ::close(connection);
            });
        }
        for (auto& worker : workers)
            worker.join();
    }

    Connection serve_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    std::thread acceptor_;
};

}  // namespace orlo::testing
