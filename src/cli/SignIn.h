#pragma once

#include <string>
#include <variant>

#include "cli/CliFailure.h"
#include "service/DeveloperSession.h"
#include "service/ServiceClient.h"

namespace orlo::cli {

// Account from the option or ORLO_ACCOUNT; password from ORLO_PASSWORD or typed without echo on
// a terminal (never from the command line).
std::variant<service::DeveloperSession, CliFailure> SignIn(service::ServiceClient& client,
                                                           std::string account);

// A failure for a catalogue call that did not succeed; `what` names the operation. Reads the
// calling thread's last transfer failure, so it must follow the call on the same thread.
CliFailure ServiceFailure(service::ResponseResult result, const std::string& what);

}  // namespace orlo::cli
