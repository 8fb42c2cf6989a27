#include "storage/ConnectionReset.h"

#include <sys/socket.h>

#include "common/RequestSocket.h"

namespace orlo::devserver {

bool ResetConnectionOf(const httplib::Request& request) {
    const int fd = SocketOf(request);
    if (fd < 0)
        return false;
    // A zero linger time turns the server's later close() into a reset.
    const linger abortive{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    shutdown(fd, SHUT_RDWR);
    return true;
}

}  // namespace orlo::devserver
