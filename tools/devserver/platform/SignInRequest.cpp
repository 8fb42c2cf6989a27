/*
 * Answers the sign-in request. It checks the request code and reads the three text fields. It then
 * turns the machine credential into an address, looks up the account and verifies the password.
 * Only after all of that does it open a session in the catalogue and write the user's fields.
 * Every failed check returns a refusal before a session is opened.
 */
#include "platform/SignInRequest.h"

#include "platform/DesCheck.h"
#include "platform/MachineCredential.h"

namespace orlo::devserver {
namespace {

constexpr std::int32_t kSignInCode = 10001;

void WriteText(JsonWriter& writer, const char* name, const std::string& value) {
    writer.Key(name);
    writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

}  // namespace

ServiceAnswer HandleSignIn(Catalogue& catalogue, const RequestJson& request) {
    // Without a Code the request is malformed. A present Code other than 10001 is refused as an
    // unknown request.
    const auto code = request.Int("Code");
    if (!code)
        return Refuse(kMalformedRequest, "请求格式错误: Code");
    if (*code != kSignInCode)
        return Refuse(kUnknownRequestCode, "不支持的请求");
    const auto userName = request.Text("UserName");
    const auto password = request.Text("Pwd");
    const auto machineCredential = request.Text("Mac");
    if (!userName || !password || !machineCredential) {
        return Refuse(kMalformedRequest, "请求格式错误: UserName, Pwd, Mac");
    }
    const auto machineAddress = ParseMachineCredential(*machineCredential);
    if (!machineAddress)
        return Refuse(kInvalidMachineCredential, "设备标识无效");

    const auto account = catalogue.FindAccount(*userName);
    // An unknown name and a wrong password get the same code and message, so the answer does not
    // say which check failed.
    if (!account || !VerifyPassword(*password, account->password)) {
        return Refuse(kWrongCredentials, "用户名或密码错误");
    }
    const Session session = catalogue.OpenSession(account->id, *machineAddress);
    return Succeed([&](JsonWriter& writer) {
        writer.StartObject();
        WriteText(writer, "UserName", account->name);
        // UserId is taken from the opened session, not from the account. The numeric account id
        // goes out only DES-encrypted, as DesUserId.
        WriteText(writer, "UserId", session.userId);
        WriteText(writer, "UserNick", account->nickName);
        WriteText(writer, "UserHead", account->headImage);
        WriteText(writer, "DesUserId", DesEncryptToHex(std::to_string(account->id)));
        WriteText(writer, "Token", session.token);
        writer.Key("UserNumber");
        writer.Int64(account->userNumber);
        writer.Key("UserSex");
        writer.Int(0);
        writer.EndObject();
    });
}

}  // namespace orlo::devserver
