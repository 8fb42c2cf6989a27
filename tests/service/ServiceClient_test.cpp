/*
 * Runs ServiceClient against a DevServerProcess seeded with a demo account, games, packages and
 * versions. The fixture starts a fresh server and signs in as demo before each test. Tests then
 * exercise sign-in, listing, version and package changes, refusals across accounts, storage
 * credentials, calls whose answer is lost, concurrent calls and the states a registered package
 * goes through. Tests outside the fixture start their own server, a LoopbackListener or the shared
 * server.
 */
#include "service/ServiceClient.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "DevServerProcess.h"
#include "LoopbackListener.h"
#include "service/CheckValue.h"
#include "service/MachineIdentity.h"
#include "service/PasswordCredential.h"

namespace orlo::service {
namespace {

using orlo::testing::DevServerProcess;
using namespace std::chrono_literals;

// Both passwords are shorter than 32 bytes, so each credential is a 32-character MD5 digest,
// computed once.
const std::string kDemoCredential = MakePasswordCredential(std::string_view("demo1234"));
const std::string kOtherCredential = MakePasswordCredential(std::string_view("other1234"));

ServiceEndpoints EndpointsOf(const std::string& url) {
    return {url, url, [] { return MakeMachineCredential("00155D0A1B2C"); }};
}

// A client signed in as `userName` on `server`.
struct SignedInClient {
    // Signs in on construction. A failure is reported with the server's text but does not stop the
    // test.
    SignedInClient(const DevServerProcess& server, const std::string& userName,
                   const std::string& credential)
        : client(EndpointsOf(server.PlatformUrl())) {
        std::string errorText;
        EXPECT_EQ(client.SignIn(userName, credential, session, errorText),
                  ResponseResult::Succeeded)
            << errorText;
    }
    ServiceClient client;
    DeveloperSession session;
};

// A fresh stand-in per test: these tests change the catalogue.
class ServiceClientTest : public ::testing::Test {
protected:
    // Declared in this order so the server exists before demo signs in with it. token refers into
    // demo.session and so must come after demo.
    DevServerProcess server;
    SignedInClient demo{server, "demo", kDemoCredential};
    // The session's userId serves as the token argument of every call below.
    const std::string& token = demo.session.userId;
};

// Linear search. Returns nullptr when no package has this id, including on an empty list.
std::shared_ptr<PackageInformation> FindPackage(const PackageList& packages, std::int32_t id) {
    for (const auto& package : packages) {
        if (package->packageId == id)
            return package;
    }
    return nullptr;
}

TEST_F(ServiceClientTest, SignInFillsTheSessionAndKeepsACopy) {
    const DeveloperSession& session = demo.session;
    // State 1 marks a successful sign-in. userId is 32 characters long, and userIdEncoded equals
    // it.
    EXPECT_EQ(session.state, 1);
    EXPECT_EQ(session.userName, "demo");
    EXPECT_EQ(session.userId.size(), 32u);
    EXPECT_EQ(session.userIdEncoded, session.userId);
    EXPECT_FALSE(session.token.empty());
    EXPECT_FALSE(session.encryptedUserId.empty());
    EXPECT_EQ(session.nickName, "Orlo Demo Studio");
    EXPECT_EQ(session.userNumber, 10000001);
    // The session keeps the credential exactly as it was sent.
    EXPECT_EQ(session.passwordDigest, kDemoCredential);
    EXPECT_EQ(demo.client.Session().userId, session.userId);
    EXPECT_EQ(demo.client.Session().token, session.token);
}

TEST_F(ServiceClientTest, RefusedSignInReportsCodeAndMessageAndKeepsTheSession) {
    // A separate session receives the refused attempt. The client's session from the fixture's
    // sign-in must survive it.
    DeveloperSession attempt;
    std::string errorText;
    EXPECT_EQ(demo.client.SignIn("demo", MakePasswordCredential(std::string_view("wrong")), attempt,
                                 errorText),
              ResponseResult::Rejected);
    EXPECT_EQ(attempt.state, 2);
    EXPECT_EQ(errorText, "用户名或密码错误");
    EXPECT_EQ(demo.client.Session().userId, demo.session.userId);
}

TEST_F(ServiceClientTest, ServiceRefusesAMachineCredentialThatIsNotOne) {
    ServiceEndpoints endpoints = EndpointsOf(server.PlatformUrl());
    // A credential that is EncryptToHex of a JSON object without a mac field. The server refuses
    // it with state 6.
    endpoints.machineCredential = [] { return EncryptToHex(std::string("{\"ip\":\"1\"}")); };
    ServiceClient client(endpoints);
    DeveloperSession session;
    std::string errorText;
    EXPECT_EQ(client.SignIn("demo", kDemoCredential, session, errorText), ResponseResult::Rejected);
    EXPECT_EQ(session.state, 6);
}

TEST_F(ServiceClientTest, AwkwardAccountNameArrivesAsValidJsonAndIsRefusedAsUnknown) {
    DeveloperSession session;
    std::string errorText;
    ServiceClient client(EndpointsOf(server.PlatformUrl()));
    // A quote, a backslash, "&", "+" and a literal "%41" that must arrive undecoded. All of them
    // have to survive JSON escaping and form encoding.
    EXPECT_EQ(client.SignIn("de\"mo\\ & + %41", kDemoCredential, session, errorText),
              ResponseResult::Rejected);
    EXPECT_EQ(session.state, 2) << errorText;  // not 4: the request was well formed
}

TEST_F(ServiceClientTest, GameListIsAppendedToTheCallerAndCopiedIntoTheClient) {
    // The caller's list starts with one default record. The call appends the server's 4 games,
    // giving 5, with the first server game at index 1.
    AppList games{std::make_shared<AppInformation>()};
    ASSERT_EQ(demo.client.GetGameList(token, games), ResponseResult::Succeeded);
    ASSERT_EQ(games.size(), 5u);
    EXPECT_EQ(games[1]->gameId, 1001);
    EXPECT_EQ(games[1]->gameName, "星海远征");
    EXPECT_EQ(games[2]->gameName, "Pixel Harbor");
    EXPECT_EQ(games[4]->gameId, 1004);
    // The client's copy equals the caller's whole list, including the record that was there before
    // the call.
    EXPECT_EQ(demo.client.GameList(), games);

    AppList refused;
    // A refused call changes neither the caller's list nor the client's copy.
    EXPECT_EQ(demo.client.GetGameList("not-a-session", refused), ResponseResult::Rejected);
    EXPECT_TRUE(refused.empty());
    EXPECT_EQ(demo.client.GameList(), games);
}

TEST_F(ServiceClientTest, PackageListOfOwnGameOnlyNewestFirst) {
    PackageList packages;
    ASSERT_EQ(demo.client.GetPackageList(1001, token, packages), ResponseResult::Succeeded);
    // Newest first, so 5005 is at the front of the 5 packages of game 1001.
    ASSERT_EQ(packages.size(), 5u);
    EXPECT_EQ(packages.front()->packageId, 5005);
    const auto released = FindPackage(packages, 5001);
    ASSERT_TRUE(released);
    EXPECT_EQ(released->packageName, "星海远征 1.0 正式包");
    EXPECT_EQ(released->packageState, 100);
    EXPECT_EQ(released->size, 512);
    EXPECT_EQ(released->md5.size(), 32u);
    EXPECT_GT(released->uploadTime, 1'600'000'000);
    EXPECT_EQ(FindPackage(packages, 5004)->packageState, 101);

    PackageList foreign;
    // Game 2001 is refused for demo and leaves the list empty. Game 1004 succeeds with no
    // packages.
    EXPECT_EQ(demo.client.GetPackageList(2001, token, foreign), ResponseResult::Rejected);
    EXPECT_TRUE(foreign.empty());
    PackageList none;
    EXPECT_EQ(demo.client.GetPackageList(1004, token, none), ResponseResult::Succeeded);
    EXPECT_TRUE(none.empty());
}

TEST_F(ServiceClientTest, VersionNamesFollowTheVersionsOfEachBranch) {
    // One branch name per case. An unknown branch or game is rejected and leaves name untouched.
    const struct {
        std::int32_t gameId, branch;
        ResponseResult result;
        std::string name;
    } cases[] = {
        {1001, 0, ResponseResult::Succeeded, "1.0.2"},
        {1001, 1, ResponseResult::Succeeded, "1.0.2-dev"},
        {1001, 2, ResponseResult::Succeeded, "1.0.1-qa"},
        {1001, 5, ResponseResult::Rejected, "unchanged"},
        {999, 0, ResponseResult::Rejected, "unchanged"},
    };
    for (const auto& c : cases) {
        std::string name = "unchanged";
        EXPECT_EQ(demo.client.GetVersionName(c.gameId, c.branch, name), c.result);
        EXPECT_EQ(name, c.name) << c.gameId << "/" << c.branch;
    }
}

TEST_F(ServiceClientTest, VersionsComeFromBuiltPackagesAndHoldThemUntilDeleted) {
    EXPECT_EQ(demo.client.AddVersion(1001, 5003, 0, "rc \"quoted\"", token),
              ResponseResult::Rejected);  // state 7: not fully built
    EXPECT_EQ(demo.client.AddVersion(1001, 5006, 0, "other game's package", token),
              ResponseResult::Rejected);
    // Package 5002 is accepted, and the name offered for branch 0 moves from 1.0.2 to 1.0.3.
    EXPECT_EQ(demo.client.AddVersion(1001, 5002, 0, "说明 \"quoted\" \\ & +", token),
              ResponseResult::Succeeded);
    std::string name;
    EXPECT_EQ(demo.client.GetVersionName(1001, 0, name), ResponseResult::Succeeded);
    EXPECT_EQ(name, "1.0.3");

    // Package 5001 is held by the seeded release version 801.
    EXPECT_EQ(demo.client.DeletePackage(1001, 5001, token), ResponseResult::Rejected);
    EXPECT_EQ(demo.client.DeleteVersion(801, token), ResponseResult::Succeeded);
    EXPECT_EQ(demo.client.DeleteVersion(801, token), ResponseResult::Rejected);
    EXPECT_EQ(demo.client.DeletePackage(1001, 5001, token), ResponseResult::Succeeded);
    EXPECT_EQ(demo.client.DeletePackage(1001, 5001, token), ResponseResult::Rejected);

    PackageList packages;
    demo.client.GetPackageList(1001, token, packages);
    // The result is not checked. FindPackage on an empty list also returns nullptr.
    EXPECT_FALSE(FindPackage(packages, 5001));
}

TEST_F(ServiceClientTest, AnotherAccountCannotTouchTheGames) {
    // A second account, on the same server, signed in alongside demo. Its changes and its storage
    // request for game 1001 are all refused, and demo still sees package 5003 afterwards.
    SignedInClient other{server, "other", kOtherCredential};
    EXPECT_EQ(other.client.DeletePackage(1001, 5003, other.session.userId),
              ResponseResult::Rejected);
    EXPECT_EQ(other.client.DeleteVersion(802, other.session.userId), ResponseResult::Rejected);
    StorageCredentials credentials;
    EXPECT_EQ(other.client.GetStorageCredentials(1001, other.session.userId, 3, 1, credentials),
              ResponseResult::Rejected);
    EXPECT_TRUE(credentials.accessKeyId.empty());
    PackageList packages;
    EXPECT_EQ(demo.client.GetPackageList(1001, token, packages), ResponseResult::Succeeded);
    EXPECT_TRUE(FindPackage(packages, 5003));
}

TEST_F(ServiceClientTest, StorageCredentialsAreTemporaryKeysWithAToken) {
    StorageCredentials credentials;
    ASSERT_EQ(demo.client.GetStorageCredentials(1001, token, 3, 1, credentials),
              ResponseResult::Succeeded);
    EXPECT_EQ(credentials.accessKeyId.rfind("STS.", 0), 0u);
    EXPECT_FALSE(credentials.accessKeySecret.empty());
    EXPECT_FALSE(credentials.securityToken.empty());
    EXPECT_TRUE(credentials.endpoint.empty());  // the upload job sets endpoint and bucket

    StorageCredentials again;
    ASSERT_EQ(demo.client.GetStorageCredentials(1001, token, 3, 1, again),
              ResponseResult::Succeeded);
    // Each request issues new keys.
    EXPECT_NE(again.accessKeyId, credentials.accessKeyId);
    StorageCredentials wrongKind;
    EXPECT_EQ(demo.client.GetStorageCredentials(1001, token, 2, 1, wrongKind),
              ResponseResult::Rejected);
}

TEST_F(ServiceClientTest, RegisteredPackageIsListedWithItsExactName) {
    const std::string name = "星海 \"夜间\" build\\7 & +";
    const std::string md5 = server.StorePackageFile(1003, std::string((1 << 20) + 3, 'z'));
    ASSERT_EQ(demo.client.RegisterPackage(1003, name, md5, 1, "1003/app/1003_x.zip", token),
              ResponseResult::Succeeded);
    // A value that is not a digest is rejected even under the same name.
    EXPECT_EQ(demo.client.RegisterPackage(1003, name, "not-a-digest", 1, "", token),
              ResponseResult::Rejected);
    PackageList packages;
    ASSERT_EQ(demo.client.GetPackageList(1003, token, packages), ResponseResult::Succeeded);
    // Game 1003 had one package before. The new one is listed first.
    ASSERT_EQ(packages.size(), 2u);
    EXPECT_EQ(packages.front()->packageName, name);
    EXPECT_EQ(packages.front()->size, 1);
    EXPECT_EQ(packages.front()->md5, md5);
    EXPECT_EQ(packages.front()->torrentFileName, "1003/app/1003_x.zip");
}

// The stand-in stores these two changes and answers only after the client has given up.
TEST_F(ServiceClientTest, ALostAnswerNeverRegistersOrCreatesTwice) {
    // A client with a 1 s timeout while the server delays these paths by 3 s, so every answer is
    // lost. Both calls must still report Succeeded without creating anything twice.
    ServiceEndpoints endpoints = EndpointsOf(server.PlatformUrl());
    endpoints.limits.transferTimeout = 1s;
    ServiceClient client(endpoints);
    const std::string md5 = server.StorePackageFile(1004, "late answer");

    server.SetPlatformFaults(R"({"late": {"seconds": 3, "path": "/BoxExtension/Package"}})");
    EXPECT_EQ(client.RegisterPackage(1004, "late answer", md5, 0, "", token),
              ResponseResult::Succeeded);
    PackageList packages;
    ASSERT_EQ(demo.client.GetPackageList(1004, token, packages), ResponseResult::Succeeded);
    ASSERT_EQ(packages.size(), 1u);
    EXPECT_EQ(packages.front()->md5, md5);

    server.SetPlatformFaults(R"({"late": {"seconds": 3, "path": "/BoxExtension/AppVersion"}})");
    VersionInformation created;
    // The created version took 1.0.2, the name GetVersionName offered before. The name offered
    // next is 1.0.3.
    EXPECT_EQ(client.AddVersion(1001, 5002, 0, "late", token, created), ResponseResult::Succeeded);
    EXPECT_EQ(created.versionName, "1.0.2");
    EXPECT_EQ(created.packageId, 5002);
    std::string next;
    EXPECT_EQ(demo.client.GetVersionName(1001, 0, next), ResponseResult::Succeeded);
    EXPECT_EQ(next, "1.0.3");  // one version more, not two
}

// Only a package whose file is stored, with the size registered (in MiB), is taken.
TEST_F(ServiceClientTest, RegistrationNeedsTheStoredFileOfThatSize) {
    const std::string md5 = server.StorePackageFile(1003, std::string(5000, 'f'));
    EXPECT_EQ(demo.client.RegisterPackage(1003, "no file", std::string(32, 'A'), 0, "", token),
              ResponseResult::Rejected);
    EXPECT_EQ(demo.client.RegisterPackage(1003, "wrong size", md5, 1, "", token),
              ResponseResult::Rejected);
    EXPECT_EQ(demo.client.RegisterPackage(1004, "other game", md5, 0, "", token),
              ResponseResult::Rejected);
    EXPECT_EQ(demo.client.RegisterPackage(1003, "right", md5, 0, "", token),
              ResponseResult::Succeeded);
}

// The form body of 1,000 CJK characters is near 9 KiB, above what a stock form reader takes.
TEST_F(ServiceClientTest, VersionDescriptionOfAThousandCjkCharactersIsTaken) {
    // 1000 × 3 UTF-8 bytes = 3000 bytes. Form encoding writes each byte as %XX, giving about 9000
    // bytes.
    std::string description;
    for (int i = 0; i < 1000; ++i)
        description += "版";
    VersionInformation created;
    ASSERT_EQ(demo.client.AddVersion(1001, 5001, 2, description, token, created),
              ResponseResult::Succeeded);
    EXPECT_EQ(created.description, description);
}

// Eight threads share one client. Each thread must get all 5 packages.
TEST_F(ServiceClientTest, ConcurrentRequestsDoNotWaitForOrDisturbEachOther) {
    std::vector<std::thread> threads;
    std::atomic<int> succeeded{0};
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] {
            PackageList packages;
            if (demo.client.GetPackageList(1001, token, packages) == ResponseResult::Succeeded &&
                packages.size() == 5) {
                ++succeeded;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(succeeded, 8);
}

// Registers a package on a stand-in with a fast build and returns the states it went through.
// Its stored file is the one registered, or another one of the same size under its key.
enum class PackageFile { AsRegistered, Different };
// Starts its own server with serverArguments, signs in, registers a package for game 1004, then
// polls every 30 ms for up to 10 s. It records each change of state and stops when the list does
// not hold exactly one package or the state reaches 100 or more.
std::vector<std::int32_t> WatchBuild(const std::vector<std::string>& serverArguments,
                                     PackageFile file = PackageFile::AsRegistered) {
    DevServerProcess server(serverArguments);
    SignedInClient demo{server, "demo", kDemoCredential};
    const std::string md5 = server.StorePackageFile(1004, "fast build");
    // Replaces the object under the registered key with content of the same length (10 bytes) but
    // another digest.
    if (file == PackageFile::Different)
        server.StoreObject("1004/app/1004_" + md5 + ".zip", "slow build");
    EXPECT_EQ(demo.client.RegisterPackage(1004, "fast build", md5, 0, "", demo.session.userId),
              ResponseResult::Succeeded);
    std::vector<std::int32_t> states;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
        PackageList packages;
        demo.client.GetPackageList(1004, demo.session.userId, packages);
        if (packages.size() != 1)
            break;
        const std::int32_t state = packages.front()->packageState;
        // Only changes are recorded, so states is the sequence of distinct states seen.
        if (states.empty() || states.back() != state)
            states.push_back(state);
        if (state >= 100)
            break;
        std::this_thread::sleep_for(30ms);
    }
    return states;
}

TEST(ServiceClientBuildTest, RegisteredPackageBuildsThroughItsStates) {
    // With 0.15 s build steps, at least 4 distinct states, starting at 0 and ending at 100. They
    // never decrease and pass through 7.
    const auto states = WatchBuild({"--build-step-seconds", "0.15"});
    ASSERT_GE(states.size(), 4u);
    EXPECT_EQ(states.front(), 0);
    EXPECT_EQ(states.back(), 100);
    EXPECT_TRUE(std::is_sorted(states.begin(), states.end()));
    EXPECT_NE(std::find(states.begin(), states.end(), 7), states.end());
}

TEST(ServiceClientBuildTest, FailingBuildEndsInAFailureState) {
    // "--fail-builds" makes the last state 102.
    const auto states = WatchBuild({"--build-step-seconds", "0.15", "--fail-builds"});
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), 102);
}

// The build reads the stored file: one whose MD5 is not the registered digest fails.
TEST(ServiceClientBuildTest, BuildOfAFileThatIsNotTheRegisteredOneFails) {
    const auto states = WatchBuild({"--build-step-seconds", "0.15"}, PackageFile::Different);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), 102);
}

TEST(ServiceClientNoAnswerTest, UnreachableServiceYieldsNoAnswerAndNoText) {
    int port = 0;
    {
        orlo::testing::LoopbackListener probe([](int, int) {});
        port = std::stoi(probe.Url().substr(17));
    }
    ServiceClient client(EndpointsOf("http://127.0.0.1:" + std::to_string(port)));
    DeveloperSession session;
    std::string errorText;
    EXPECT_EQ(client.SignIn("demo", kDemoCredential, session, errorText), ResponseResult::NoAnswer);
    // A call that gets no answer leaves the state at 0 and the error text empty.
    EXPECT_EQ(session.state, 0);
    EXPECT_TRUE(errorText.empty());
    AppList games;
    EXPECT_EQ(client.GetGameList("t", games), ResponseResult::NoAnswer);
}

// A registration whose answer was lost is sent again only when the package list shows that it
// did not take effect, and not at all when the list cannot be had.
TEST(ServiceClientNoAnswerTest, ALostRegistrationIsLookedUpBeforeItIsSentAgain) {
    using orlo::testing::LoopbackListener;
    const auto answer = [](int socket, const std::string& body) {
        LoopbackListener::Send(socket,
                               "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                                   "\r\nConnection: close\r\n\r\n" + body);
    };
    // Runs twice. When the list answers with an empty list, the client registers again, the second
    // registration is answered, and the call succeeds after 2 registrations. When the list gives
    // no answer, no second registration is sent and the result is NoAnswer.
    for (const bool listAnswers : {true, false}) {
        std::atomic<int> registrations{0};
        LoopbackListener service([&](int socket, int) {
            const std::string request = LoopbackListener::ReadRequest(socket);
            // The trailing space tells the list path "/BoxExtension/Packages" apart from
            // "/BoxExtension/Package".
            if (request.find("/BoxExtension/Packages ") != std::string::npos) {
                if (listAnswers)
                    answer(socket, R"({"resultCode":1,"result":[]})");
            } else if (registrations++ > 0) {
                answer(socket, R"({"resultCode":1,"result":null})");
            }  // the first registration: hung up on without an answer
        });
        ServiceClient client(EndpointsOf(service.Url()));
        EXPECT_EQ(client.RegisterPackage(7, "pkg", "0123456789ABCDEF0123456789ABCDEF", 1, "", "t"),
                  listAnswers ? ResponseResult::Succeeded : ResponseResult::NoAnswer);
        EXPECT_EQ(registrations, listAnswers ? 2 : 1);
    }
}

TEST(ServiceClientProcessTest, ProcessClientSignsInAtTheExportedAddresses) {
    // Makes the shared server's addresses the ones GetServiceClient uses.
    orlo::testing::SharedDevServer().ExportServiceAddresses();
    DeveloperSession session;
    std::string errorText;
    EXPECT_EQ(GetServiceClient().SignIn("demo", kDemoCredential, session, errorText),
              ResponseResult::Succeeded);
    // The same instance on every call, holding the session of the sign-in above.
    EXPECT_EQ(&GetServiceClient(), &GetServiceClient());
    EXPECT_EQ(GetServiceClient().Session().userName, "demo");
}

}  // namespace
}  // namespace orlo::service
