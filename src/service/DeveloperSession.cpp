#include "service/DeveloperSession.h"

#include "app/JsonReaders.h"
#include "app/UrlEncode.h"
#include "service/JsonMember.h"

namespace orlo::service {
namespace {

std::string Text(const rapidjson::Value& result, const char* name) {
    return app::JsonValueString(MemberOrNull(result, name));
}

}  // namespace

void ReadSignInResult(const rapidjson::Value& result, DeveloperSession& session) {
    session.userName = Text(result, "UserName");
    session.userId = Text(result, "UserId");
    session.userIdEncoded = app::UrlEncode(session.userId);
    session.nickName = Text(result, "UserNick");
    session.headImage = Text(result, "UserHead");
    session.encryptedUserId = Text(result, "DesUserId");
    session.state = 1;
    const std::string token = Text(result, "Token");
    session.tokenEncoded = app::UrlEncode(token);
    session.token = token;
    session.userNumber = app::JsonValueInt64(MemberOrNull(result, "UserNumber"));
}

}  // namespace orlo::service
