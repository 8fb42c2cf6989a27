/*
 * Copies the fields of a sign-in answer's result object into a DeveloperSession. Member lookups go
 * through MemberOrNull, so an absent member or a non-object result becomes an empty text or 0
 * rather than an error.
 */
#include "service/DeveloperSession.h"

#include "core/JsonReaders.h"
#include "core/UrlEncode.h"
#include "service/JsonMember.h"

namespace orlo::service {
namespace {

std::string Text(const rapidjson::Value& result, const char* name) {
    return core::JsonValueString(MemberOrNull(result, name));
}

}  // namespace

void ReadSignInResult(const rapidjson::Value& result, DeveloperSession& session) {
    session.userName = Text(result, "UserName");
    session.userId = Text(result, "UserId");
    session.userIdEncoded = core::UrlEncode(session.userId);
    session.nickName = Text(result, "UserNick");
    session.headImage = Text(result, "UserHead");
    session.encryptedUserId = Text(result, "DesUserId");
    // Set whatever the result held, so even a result with no members leaves a signed-in state.
    session.state = 1;
    // Read once and used twice, so the encoded and plain tokens always match.
    const std::string token = Text(result, "Token");
    session.tokenEncoded = core::UrlEncode(token);
    session.token = token;
    session.userNumber = core::JsonValueInt64(MemberOrNull(result, "UserNumber"));
}

}  // namespace orlo::service
