/*
 * Signs a developer in from the option, the environment or a hidden prompt, and maps service
 * results to CliFailures with the exit code of their class. NoAnswer is first checked for a
 * certificate refusal through the thread's last transfer failure; any other unsuccessful result is
 * a refusal.
 */
#include "cli/SignIn.h"

#include <cstdlib>

#include "cli/CertificateRefusal.h"
#include "cli/InterruptWatch.h"
#include "cli/Terminal.h"
#include "service/PasswordCredential.h"

namespace orlo::cli {
namespace {

// An unset variable and an empty one both give an empty string, which the callers treat as not
// given.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

CliFailure ServiceFailure(service::ResponseResult result, const std::string& what) {
    if (result == service::ResponseResult::NoAnswer) {
        if (auto refused = CertificateRefusal(what, service::LastTransferFailure()))
            return *refused;
        return {ExitCode::ServiceUnreachable, what + ": the platform service did not answer",
                "Check the network and ORLO_DEVELOPER_SERVICE_URL, then try again."};
    }
    // Every result other than NoAnswer, Succeeded included, maps to exit code 5, so callers pass
    // only results that did not succeed.
    return {ExitCode::RequestRefused, what + ": the platform service refused the request",
            "Check the ids given (see the games and packages commands) and the account's rights."};
}

std::variant<service::DeveloperSession, CliFailure> SignIn(service::ServiceClient& client,
                                                           std::string account) {
    if (account.empty())
        account = Environment("ORLO_ACCOUNT");
    if (account.empty()) {
        return CliFailure{ExitCode::BadInput, "no account given",
                          "Pass --account NAME or set ORLO_ACCOUNT."};
    }
    std::string password = Environment("ORLO_PASSWORD");
    if (password.empty()) {
        std::optional<std::string> typed = ReadHiddenLine("Password for " + account + ": ");
        // An interrupt before the prompt makes ReadHiddenLine return empty; checking the watch
        // here reports it as cancelled or terminated instead of as a missing password.
        const InterruptWatch& interrupts = InterruptWatch::Install();
        if (interrupts.Interrupted())
            return CliFailure{interrupts.CancelExitCode(), interrupts.CancelWord(), ""};
        if (!typed || typed->empty()) {
            return CliFailure{ExitCode::BadInput, "no password given",
                              "Set ORLO_PASSWORD, or run on a terminal to type it."};
        }
        password = std::move(*typed);
    }

    service::DeveloperSession session;
    std::string errorText;
    // Spaces are trimmed from account and password before signing in, but the refusal message
    // below shows the account as given.
    const service::ResponseResult result = client.SignIn(
        service::TrimSpaces(account),
        service::MakePasswordCredential(service::TrimSpaces(password)), session, errorText);
    if (result == service::ResponseResult::Succeeded)
        return session;
    if (result == service::ResponseResult::NoAnswer) {
        if (auto refused = CertificateRefusal("sign-in", service::LastTransferFailure()))
            return *refused;
        return CliFailure{ExitCode::ServiceUnreachable,
                          "sign-in: the account service did not answer",
                          "Check the network and ORLO_ACCOUNT_SERVICE_URL, then try again."};
    }
    // The service's error text, when it sent one, follows the account name.
    return CliFailure{
        ExitCode::SignInRefused,
        "sign-in refused for " + account + (errorText.empty() ? std::string() : ": " + errorText),
        "Check the account name and the password (ORLO_PASSWORD)."};
}

}  // namespace orlo::cli
