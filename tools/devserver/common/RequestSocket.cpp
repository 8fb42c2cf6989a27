/*
 * Finds the socket a request arrived on by scanning the descriptors under /proc/self/fd. It keeps
 * the first socket whose local and peer ports equal the request's local and remote ports.
 */
#include "common/RequestSocket.h"

#include <filesystem>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace orlo::devserver {
namespace {

// Returns the port in host byte order for IPv4 and IPv6, and -1 for other families, which can
// never match a request's port.
int PortOf(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) {
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    }
    if (address.ss_family == AF_INET6) {
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    }
    return -1;
}

}  // namespace

int SocketOf(const httplib::Request& request) {
    std::error_code error;
    // The error_code overload does not throw; if the directory cannot be read, the loop is empty
    // and -1 results.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        int fd = -1;
        try {
            // Entries whose names are not numbers are skipped.
            fd = std::stoi(entry.path().filename().string());
        } catch (...) {
            continue;
        }
        sockaddr_storage local{};
        sockaddr_storage remote{};
        socklen_t localLength = sizeof local;
        socklen_t remoteLength = sizeof remote;
        // getsockname fails on descriptors that are not sockets, and getpeername fails on
        // unconnected ones such as the listening socket, so both are skipped.
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0)
            continue;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&remote), &remoteLength) != 0)
            continue;
        // Only the ports are compared, not the addresses.
        if (PortOf(local) == request.local_port && PortOf(remote) == request.remote_port)
            return fd;
    }
    return -1;
}

}  // namespace orlo::devserver
