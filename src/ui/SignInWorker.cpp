#include "ui/SignInWorker.h"

#include <thread>
#include <utility>

#include "app/TextConversion.h"
#include "service/PasswordCredential.h"
#include "service/ServiceClient.h"
#include "ui/WindowMessages.h"

namespace orlo::ui {
namespace {

void SignIn(service::ServiceClient& client, platform::WindowHandle loginWindow,
            const std::u16string& typedUserName, const std::u16string& typedPassword) {
    const std::u16string userName = service::TrimSpaces(typedUserName);
    const std::u16string password = service::TrimSpaces(typedPassword);
    if (userName.empty() || password.empty()) {
        platform::SendWindowMessage(loginWindow, WM_SIGNIN_EMPTY_FIELDS);
        return;
    }
    const std::string credential = service::MakePasswordCredential(app::WideToUtf8(password));
    service::DeveloperSession session;
    std::string errorText;
    switch (client.SignIn(app::WideToUtf8(userName), credential, session, errorText)) {
        case service::ResponseResult::Succeeded:
            platform::PostWindowMessage(loginWindow, WM_SIGNIN_OK);
            break;
        case service::ResponseResult::Rejected:
            platform::PostWindowMessage(loginWindow, WM_SIGNIN_REJECTED, 0, 0,
                                        app::Utf8ToWide(errorText));
            break;
        case service::ResponseResult::NoAnswer:
            platform::PostWindowMessage(loginWindow, WM_SIGNIN_NO_ANSWER, 0, 0,
                                        app::Utf8ToWide(errorText));
            break;
    }
}

}  // namespace

void StartSignInWorker(service::ServiceClient& client, platform::WindowHandle loginWindow,
                       std::u16string typedUserName, std::u16string typedPassword) {
    std::thread(SignIn, std::ref(client), loginWindow, std::move(typedUserName),
                std::move(typedPassword))
        .detach();
}

}  // namespace orlo::ui
