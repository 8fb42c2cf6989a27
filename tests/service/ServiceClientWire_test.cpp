// What each catalogue operation puts on the wire, and how it reads scripted answers.
#include <mutex>

#include <gtest/gtest.h>

#include "LoopbackListener.h"
#include "service/CheckValue.h"
#include "service/ServiceClient.h"

namespace orlo::service {
namespace {

using orlo::testing::LoopbackListener;

// Answers every request with `answer` and remembers the last request's path and body.
class ScriptedService {
public:
    // listener_ is declared last, so it starts after answer_ and mutex_ exist and is destroyed
    // first. Its callback uses this object.
    explicit ScriptedService(std::string answer)
        : answer_(std::move(answer)), listener_([this](int socket, int) { Serve(socket); }) {}

    // The platform and storage URLs both point at this listener. The fixed machine credential
    // makes the "Mac" field of the sign-in predictable.
    ServiceEndpoints Endpoints() const {
        return {listener_.Url(), listener_.Url(), [] { return std::string("CREDENTIAL"); }};
    }
    std::string Path() const {
        std::lock_guard lock(mutex_);
        return path_;
    }
    std::string Body() const {
        std::lock_guard lock(mutex_);
        return body_;
    }

private:
    // Runs on the listener's side while the test thread reads Path() and Body(), so both fields
    // are written under the mutex. Only the last request is kept.
    void Serve(int socket) {
        const std::string request = LoopbackListener::ReadRequest(socket);
        {
            std::lock_guard lock(mutex_);
            // The path lies between the first two spaces of the request line. For example, "POST
            // /Game/GameIdNames HTTP/1.1" yields "/Game/GameIdNames".
            const auto pathStart = request.find(' ') + 1;
            path_ = request.substr(pathStart, request.find(' ', pathStart) - pathStart);
            body_ = request.substr(request.find("\r\n\r\n") + 4);
        }
        // Sent outside the lock. Content-Length is taken from answer_.
        LoopbackListener::Send(
            socket, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(answer_.size()) +
                        "\r\nConnection: close\r\n\r\n" + answer_);
    }

    std::string answer_;
    mutable std::mutex mutex_;
    std::string path_;
    std::string body_;
    LoopbackListener listener_;
};

// The checked body expected for already encoded JSON: checkdata is EncryptToHex of the encoded
// text, not of the raw JSON.
std::string Checked(const std::string& encoded) {
    return "jsondata=" + encoded + "&checkdata=" + EncryptToHex(encoded);
}

TEST(ServiceClientWireTest, EachOperationSendsItsPathAndJsonText) {
    // resultCode 1 with an empty object as the result, so every operation below returns Succeeded.
    ScriptedService service("{\"resultCode\":1,\"result\":{}}");
    ServiceClient client(service.Endpoints());
    AppList games;
    PackageList packages;
    std::string versionName;
    StorageCredentials credentials;
    // The deletion of a package, the registration and the storage request use checked bodies; the
    // others use plain ones. The spacing in the JSON is significant: "%2c+" is a comma followed by
    // a space. The quotes in the version text are escaped as \" and then form-encoded.
    const struct {
        std::function<ResponseResult()> call;
        std::string path;
        std::string body;
    } cases[] = {
        {[&] { return client.GetGameList("t1", games); }, "/Game/GameIdNames",
         "jsondata=%7b%22token%22%3a%22t1%22%7d"},
        {[&] { return client.GetPackageList(1001, "t1", packages); }, "/BoxExtension/Packages",
         "jsondata=%7b%22appId%22%3a1001%2c%22token%22%3a%22t1%22%7d"},
        {[&] { return client.GetVersionName(1001, 2, versionName); },
         "/BoxExtension/AppVersionName", "jsondata=%7b%22appId%22%3a1001%2c%22branch%22%3a2%7d"},
        {[&] { return client.AddVersion(1, 2, 0, "a \"b\"", "t1"); }, "/BoxExtension/AppVersion",
         "jsondata=%7b%22appId%22%3a1%2c%22packageId%22%3a2%2c%22branch%22%3a0%2c"
         "%22versionContent%22%3a%22a+%5c%22b%5c%22%22%2c%22token%22%3a%22t1%22%7d"},
        {[&] { return client.DeleteVersion(801, "t1"); }, "/BoxExtension/AppVersiond",
         "jsondata=%7b%22appVersionId%22%3a801%2c%22token%22%3a%22t1%22%7d"},
        {[&] { return client.DeletePackage(12, 34, "abc"); }, "/BoxExtension/packaged",
         Checked("%7b%22appId%22%3a12%2c+%22packageId%22%3a34%2c%22token%22%3a%22abc%22%7d")},
        {[&] { return client.RegisterPackage(7, "n", "MD5", -3, "f.zip", "t1"); },
         "/BoxExtension/Package",
         Checked("%7b%22appId%22%3a7%2c%22name%22%3a%22n%22%2c%22md5%22%3a%22MD5%22%2c"
                 "%22size%22%3a-3%2c+%22torrentFileName%22%3a%22f.zip%22%2c%22token%22%3a"
                 "%22t1%22%7d")},
        {[&] { return client.GetStorageCredentials(9, "u", 3, 1, credentials); },
         "/CloudOss/GameSts",
         Checked("%7b%22appId%22%3a9%2c%22userToken%22%3a%22u%22%2c%22stsId%22%3a3%2c"
                 "%22dirType%22%3a1%7d")},
    };
    // The service records only the last request, so each case is compared right after its own
    // call.
    for (const auto& c : cases) {
        EXPECT_EQ(c.call(), ResponseResult::Succeeded) << c.path;
        EXPECT_EQ(service.Path(), c.path);
        EXPECT_EQ(service.Body(), c.body) << c.path;
    }
}

TEST(ServiceClientWireTest, SignInSendsTheAccountEnvelope) {
    // A refusal with code 3 and a text. SignIn must return Rejected, put 3 in session.state and
    // copy the text to errorText.
    ScriptedService service("{\"resultCode\":3,\"result\":\"locked\"}");
    ServiceClient client(service.Endpoints());
    DeveloperSession session;
    std::string errorText;
    // "a&b" appears raw in the JSON that is checksummed and as "%26" in JsonData. The password is
    // sent as given.
    EXPECT_EQ(client.SignIn("a&b", "pw", session, errorText), ResponseResult::Rejected);
    EXPECT_EQ(session.state, 3);
    EXPECT_EQ(errorText, "locked");
    // Fields without a value are sent as JSON null. "Mac" is the endpoint's machine credential.
    const std::string json =
        "{\"Code\":10001,\"ComeFrom\":2,\"UserId\":null,\"UserName\":\"a&b\",\"Pwd\":\"pw\","
        "\"Token\":null,\"Mac\":\"CREDENTIAL\",\"MsgCode\":null,\"TwoPwd\":null}";
    EXPECT_EQ(service.Path(), "/Handler/Data.ashx");
    EXPECT_EQ(service.Body(),
              "JsonData=%7b%22Code%22%3a10001%2c%22ComeFrom%22%3a2%2c%22UserId%22%3anull%2c"
              "%22UserName%22%3a%22a%26b%22%2c%22Pwd%22%3a%22pw%22%2c%22Token%22%3anull%2c"
              "%22Mac%22%3a%22CREDENTIAL%22%2c%22MsgCode%22%3anull%2c%22TwoPwd%22%3anull%7d"
              "&CheckSum=" +
                  EncryptToHex(json));
    // A refused sign-in leaves the client's own session empty.
    EXPECT_TRUE(client.Session().userId.empty());
}

TEST(ServiceClientWireTest, ListElementsThatAreNotObjectsStillYieldRecords) {
    // The second element is not an object. It still yields a record, with gameId 0, rather than
    // being skipped.
    ScriptedService service("{\"resultCode\":1,\"result\":[{\"GameId\":7,\"GameName\":\"A\"},5]}");
    ServiceClient client(service.Endpoints());
    AppList games;
    ASSERT_EQ(client.GetGameList("t", games), ResponseResult::Succeeded);
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0]->gameId, 7);
    EXPECT_EQ(games[0]->gameName, "A");
    EXPECT_EQ(games[1]->gameId, 0);
    // The client's list holds the same records as the caller's.
    EXPECT_EQ(client.GameList(), games);
}

TEST(ServiceClientWireTest, UnexpectedSuccessfulResultsStoreNothing) {
    // A success code with a null result: each call returns Succeeded but writes nothing.
    // versionName keeps "kept", and the list and credentials stay empty.
    ScriptedService service("{\"resultCode\":1,\"result\":null}");
    ServiceClient client(service.Endpoints());
    std::string versionName = "kept";
    EXPECT_EQ(client.GetVersionName(1, 0, versionName), ResponseResult::Succeeded);
    EXPECT_EQ(versionName, "kept");
    PackageList packages;
    EXPECT_EQ(client.GetPackageList(1, "t", packages), ResponseResult::Succeeded);
    EXPECT_TRUE(packages.empty());
    StorageCredentials credentials;
    EXPECT_EQ(client.GetStorageCredentials(1, "t", 3, 1, credentials), ResponseResult::Succeeded);
    EXPECT_TRUE(credentials.accessKeyId.empty());
}

TEST(ServiceClientWireTest, ServiceRefusalsAreRejectedWithoutTouchingCallerData) {
    // resultCode 0 is a refusal, so the game in the result is not appended to the caller's list.
    ScriptedService service("{\"resultCode\":0,\"result\":[{\"GameId\":7}]}");
    ServiceClient client(service.Endpoints());
    AppList games;
    EXPECT_EQ(client.GetGameList("t", games), ResponseResult::Rejected);
    EXPECT_TRUE(games.empty());
    EXPECT_EQ(client.DeletePackage(1, 2, "t"), ResponseResult::Rejected);
    EXPECT_EQ(client.RegisterPackage(1, "n", "m", 1, "", "t"), ResponseResult::Rejected);
}

}  // namespace
}  // namespace orlo::service
