#pragma once

#include <cstdint>
#include <string>

#include <rapidjson/document.h>

namespace orlo::service {

// The record of one sign-in. Texts hold the bytes received (UTF-8). `userId` is the developer
// token that every developer-information request carries.
struct DeveloperSession {
    std::int32_t state = 0;  // 1 after a successful sign-in; the refusal code after a refusal
    std::string userName;
    std::string userId;
    std::string userIdEncoded;  // UrlEncode(userId)
    std::string encryptedUserId;
    std::string passwordDigest;  // the password credential that was sent
    std::string nickName;
    std::string headImage;
    std::string tokenEncoded;  // UrlEncode(token)
    std::string token;
    std::int64_t userNumber = 0;
};

// Fills `session` from the "result" object of a successful sign-in answer and sets state 1.
// Members that are missing (or a result that is not an object) read as empty or 0.
void ReadSignInResult(const rapidjson::Value& result, DeveloperSession& session);

}  // namespace orlo::service
