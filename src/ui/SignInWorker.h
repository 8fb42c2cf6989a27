#pragma once

#include <string>

#include "window/WindowRegistry.h"

namespace orlo::service {
class ServiceClient;
}

namespace orlo::ui {

// Starts a detached sign-in for the account and password as typed (UTF-16) and reports to the
// login window: WM_SIGNIN_EMPTY_FIELDS (sent, waits) when either is empty after trimming spaces,
// else WM_SIGNIN_OK, WM_SIGNIN_REJECTED or WM_SIGNIN_NO_ANSWER (posted). A refusal carries the
// service's text as its payload (std::u16string), no answer its cause (service::TransferFailure).
// The worker touches no widget; `client` must outlive it.
void StartSignInWorker(service::ServiceClient& client, window::WindowHandle loginWindow,
                       std::u16string typedUserName, std::u16string typedPassword);

}  // namespace orlo::ui
