/*
 * Helpers shared by the UI tests. They build a ServiceClient whose account and developer services
 * share one URL and whose machine credential comes from a fixed identifier. They also sign that
 * client in as the demo account, reporting the outcome as a gtest AssertionResult, and produce a
 * loopback URL on which nothing listens.
 */
#include "UiTestSupport.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "service/MachineIdentity.h"
#include "service/PasswordCredential.h"

namespace orlo::testing {

std::unique_ptr<service::ServiceClient> MakeServiceClient(const std::string& accountUrl,
                                                          service::TransferLimits limits) {
    service::ServiceEndpoints endpoints;
    endpoints.limits = limits;
    endpoints.accountServiceUrl = accountUrl;
    endpoints.developerServiceUrl = accountUrl;
    endpoints.machineCredential = [] { return service::MakeMachineCredential("0A1B2C3D4E5F"); };
    return std::make_unique<service::ServiceClient>(std::move(endpoints));
}

::testing::AssertionResult SignInDemo(service::ServiceClient& client) {
    // The session is filled by SignIn but dropped here; only the result and error text matter to
    // callers.
    service::DeveloperSession session;
    std::string error;
    if (client.SignIn(kDemoUser, service::MakePasswordCredential(kDemoPassword), session, error) !=
        service::ResponseResult::Succeeded) {
        return ::testing::AssertionFailure() << "the demo sign-in failed: " << error;
    }
    return ::testing::AssertionSuccess();
}

std::string ClosedLoopbackUrl() {
    // Bind an ephemeral port, note it, and let it go: connections to it are refused.
    const int socketFd = socket(AF_INET, SOCK_STREAM, 0);
    // A zeroed address has port 0, which makes bind pick a free port. getsockname is then needed
    // to learn which port it was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(socketFd, reinterpret_cast<sockaddr*>(&address), &length);
    close(socketFd);
    // ntohs converts the port from network byte order before it is written into the URL.
    return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

}  // namespace orlo::testing
