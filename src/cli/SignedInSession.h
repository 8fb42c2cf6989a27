#pragma once

#include <memory>
#include <string>
#include <variant>

#include "cli/CliFailure.h"
#include "cli/CommandOptions.h"
#include "service/DeveloperSession.h"
#include "service/ServiceClient.h"

namespace orlo::cli {

// A service client of the build's addresses with a signed-in developer.
struct SignedInSession {
    std::unique_ptr<service::ServiceClient> client;
    service::DeveloperSession session;

    const std::string& Token() const { return session.userId; }
};

std::variant<SignedInSession, CliFailure> OpenSession(const CommonOptions& common);

}  // namespace orlo::cli
