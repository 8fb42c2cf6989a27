#include "platform/SignInRequest.h"

#include <algorithm>
#include <cctype>

#include "platform/DesCheck.h"

namespace orlo::devserver {
namespace {

constexpr std::int32_t kSignInCode = 10001;

// The adapter address inside a machine credential; empty addresses are allowed (a machine
// without a physical adapter), anything but hex digits is not.
std::optional<std::string> MachineAddressOf(const std::string& credential) {
    const auto plain = DesDecryptFromHex(credential);
    if (!plain)
        return std::nullopt;
    rapidjson::Document document;
    document.Parse(plain->c_str(), plain->size());
    if (document.HasParseError() || !document.IsObject() || document.MemberCount() != 1) {
        return std::nullopt;
    }
    const auto mac = document.FindMember("mac");
    if (mac == document.MemberEnd() || !mac->value.IsString())
        return std::nullopt;
    std::string address(mac->value.GetString(), mac->value.GetStringLength());
    const bool isHex = std::all_of(address.begin(), address.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) != 0;
    });
    if (!isHex || address.size() % 2 != 0 || address.size() > 64)
        return std::nullopt;
    return address;
}

void WriteText(JsonWriter& writer, const char* name, const std::string& value) {
    writer.Key(name);
    writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

}  // namespace

ServiceAnswer HandleSignIn(Catalogue& catalogue, const RequestJson& request) {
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
    const auto machineAddress = MachineAddressOf(*machineCredential);
    if (!machineAddress)
        return Refuse(kInvalidMachineCredential, "设备标识无效");

    const auto account = catalogue.FindAccount(*userName);
    if (!account || !VerifyPassword(*password, account->password)) {
        return Refuse(kWrongCredentials, "用户名或密码错误");
    }
    const Session session = catalogue.OpenSession(account->id, *machineAddress);
    return Succeed([&](JsonWriter& writer) {
        writer.StartObject();
        WriteText(writer, "UserName", account->name);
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
