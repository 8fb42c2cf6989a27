/*
 * Builds a service client for the build's addresses and signs in with the given account, returning
 * client and session together, or the sign-in failure unchanged.
 */
#include "cli/SignedInSession.h"

#include "cli/SignIn.h"

namespace orlo::cli {

std::variant<SignedInSession, CliFailure> OpenSession(const CommonOptions& common) {
    SignedInSession opened{
        std::make_unique<service::ServiceClient>(service::ServiceEndpoints::FromBuild()), {}};
    auto signedIn = SignIn(*opened.client, common.account);
    if (auto* failure = std::get_if<CliFailure>(&signedIn))
        return std::move(*failure);
    opened.session = std::get<service::DeveloperSession>(std::move(signedIn));
    return opened;
}

}  // namespace orlo::cli
