/*
 * Runs sign-in on a detached thread. The typed fields are trimmed, the password is turned into a
 * credential, and the client's answer is reported to the login window as a message. The client is
 * captured by reference, so it must outlive the thread.
 */
#include "ui/SignInWorker.h"

#include <thread>
#include <utility>

#include "core/TextConversion.h"
#include "service/PasswordCredential.h"
#include "service/ServiceClient.h"
#include "ui/WindowMessages.h"

namespace orlo::ui {
namespace {

void SignIn(service::ServiceClient& client, window::WindowHandle loginWindow,
            const std::u16string& typedUserName, const std::u16string& typedPassword) {
    const std::u16string userName = service::TrimSpaces(typedUserName);
    const std::u16string password = service::TrimSpaces(typedPassword);
    // Fields that are empty after trimming, such as a name made only of spaces, are reported
    // without any request being made.
    if (userName.empty() || password.empty()) {
        window::SendWindowMessage(loginWindow, WM_SIGNIN_EMPTY_FIELDS);
        return;
    }
    // The client receives the derived credential, not the trimmed password.
    const std::string credential = service::MakePasswordCredential(core::WideToUtf8(password));
    service::DeveloperSession session;
    std::string errorText;
    switch (client.SignIn(core::WideToUtf8(userName), credential, session, errorText)) {
        case service::ResponseResult::Succeeded:
            window::PostWindowMessage(loginWindow, WM_SIGNIN_OK);
            break;
        case service::ResponseResult::Rejected:
            // The service's error text travels in the message as UTF-16, for the window to show.
            window::PostWindowMessage(loginWindow, WM_SIGNIN_REJECTED, 0, 0,
                                      core::Utf8ToWide(errorText));
            break;
        case service::ResponseResult::NoAnswer:
            // Why there was no answer: the window names a refused certificate.
            window::PostWindowMessage(loginWindow, WM_SIGNIN_NO_ANSWER, 0, 0,
                                      service::LastTransferFailure());
            break;
    }
}

}  // namespace

void StartSignInWorker(service::ServiceClient& client, window::WindowHandle loginWindow,
                       std::u16string typedUserName, std::u16string typedPassword) {
    // The strings are moved into the thread. std::ref passes the client as a reference rather than
    // a copy.
    std::thread(SignIn, std::ref(client), loginWindow, std::move(typedUserName),
                std::move(typedPassword))
        .detach();
}

}  // namespace orlo::ui
