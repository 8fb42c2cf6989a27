// The command line as a pipeline sees it: exit codes, standard output and messages, run as a
// child process against a stand-in service of its own.
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "DevServerProcess.h"
#include "LoopbackListener.h"
#include "StorageTestBed.h"
#include "TlsLoopbackServer.h"
#include "cli/BuildState.h"
#include "cli/CatalogueCommands.h"
#include "cli/UploadProgressPrinter.h"
#include "core/BuildConfig.h"
#include "service/PasswordCredential.h"

// posix_spawn hands this environment to the shell, and so to the CLI. It includes ORLO_ACCOUNT and
// ORLO_PASSWORD, set in SetUpTestSuite.
extern char** environ;

namespace orlo::cli {
namespace {

using orlo::testing::DevServerProcess;
using orlo::testing::FileMd5;
using orlo::testing::StorageTestBed;
using orlo::testing::TemporaryDirectory;
using orlo::testing::WriteTestFile;
using Clock = std::chrono::steady_clock;

constexpr std::uint64_t kMiB = 1024 * 1024;
// Every part stalls a second mid-body (well inside the stall time-out): an upload slow enough
// to act on while it runs.
constexpr const char* kSlowParts =
    R"({"stall":{"seconds":1,"afterBytes":300000,"count":100000,"match":"partNumber="}})";

// exitCode stays -1 when the child did not exit normally, for example when a signal killed it (see
// Wait).
struct RunResult {
    int exitCode = -1;
    std::string out;  // standard output
    std::string err;  // standard error
    // Both streams joined: used in failure messages, and where the expected text may be on either
    // stream.
    std::string Output() const { return out + err; }
};

// Reads the whole file as bytes; a file that cannot be opened reads as an empty string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Changes 8 bytes in the middle and nothing else: same size, same name.
void OverwriteBytes(const std::filesystem::path& path) {
    // Opened for reading and writing so the file is not truncated. A 16 MiB file gets the 8 bytes
    // at its 8 MiB mark.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(std::filesystem::file_size(path) / 2));
    file.write("CHANGED!", 8);
}

// The CLI running in the background (stdin empty), so a test can act while it works.
class CliProcess {
public:
    // `environment`: NAME=VALUE words before the command.
    explicit CliProcess(const std::string& arguments, const std::string& environment = "") {
        // The NAME=VALUE words apply to the CLI only. exec replaces the shell, so pid_ is the CLI
        // itself and signals reach it directly. stdin from /dev/null means a prompt never gets an
        // answer.
        const std::string command = environment + " exec " ORLO_CLI_PATH " " + arguments +
                                    " </dev/null >'" + (files_.Path() / "out").string() + "' 2>'" +
                                    (files_.Path() / "err").string() + "'";
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t signals;
        // The child starts with nothing blocked, and SIGINT and SIGTERM at their default action.
        // Blocked or ignored signals would otherwise be inherited through exec, and the signal
        // tests would see no effect.
        sigemptyset(&signals);
        posix_spawnattr_setsigmask(&attributes, &signals);
        sigaddset(&signals, SIGINT);
        sigaddset(&signals, SIGTERM);
        posix_spawnattr_setsigdefault(&attributes, &signals);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
        if (posix_spawn(&pid_, "/bin/sh", nullptr, &attributes, const_cast<char**>(argv),
                        environ) != 0) {
            // With pid_ at -1, the destructor does not try to kill anything.
            pid_ = -1;
        }
        posix_spawnattr_destroy(&attributes);
    }
    // A child still running (for example after a failed ASSERT) is killed and reaped, so no CLI
    // outlives its test.
    ~CliProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    void Signal(int signal) const { kill(pid_, signal); }

    // Waits (at most 30 s) until standard error holds `text`.
    bool WaitForError(const std::string& text) const {
        // Polls the err file every 20 ms; the shell's redirection creates it before the CLI
        // starts.
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (ReadFile(files_.Path() / "err").find(text) == std::string::npos) {
            if (Clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // Reaps the child, then reads both files, so they hold everything it wrote. Clearing pid_
    // stops the destructor from killing a pid that is already gone.
    RunResult Wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        RunResult result;
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = ReadFile(files_.Path() / "out");
        result.err = ReadFile(files_.Path() / "err");
        return result;
    }

private:
    // Each process gets its own directory for its "out" and "err" files, so concurrent CliProcess
    // objects never share output.
    TemporaryDirectory files_;
    pid_t pid_ = -1;
};

class CliTest : public ::testing::Test {
protected:
    // One service for the whole suite, with build steps of 0.05 s so waited-for builds finish
    // quickly. The credentials go into this process's environment (overwriting any set before),
    // and every spawned CLI inherits them.
    static void SetUpTestSuite() {
        bed_ = std::make_unique<StorageTestBed>(
            std::vector<std::string>{"--build-step-seconds", "0.05"});
        bed_->Server().ExportServiceAddresses();
        setenv("ORLO_ACCOUNT", "demo", 1);
        setenv("ORLO_PASSWORD", "demo1234", 1);
    }
    static void TearDownTestSuite() { bed_.reset(); }
    // Faults and recorded requests are reset per test, so one test's injected failures or request
    // counts never leak into the next.
    void SetUp() override {
        bed_->ClearFaults();
        bed_->ForgetRequests();
    }

    static RunResult Run(const std::string& arguments, const std::string& environment = "") {
        return CliProcess(arguments, environment).Wait();
    }

    // The path is single-quoted for the shell, so names with spaces ("nightly build.zip") stay one
    // argument. `more` goes before the path, and --retries 1 allows a single retry.
    static std::string Upload(const std::filesystem::path& file, const std::string& more = "") {
        return "upload --game 1001 --name nightly-7 --retries 1 " + more + " '" + file.string() +
               "'";
    }

    // Waits (at most 30 s) until the service has stored `count` parts.
    static bool WaitForStoredParts(int count) {
        // A part counts as stored only for a PUT whose target has "partNumber=" and whose status
        // was 200. Each request adds 0 or 1 to the sum.
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < deadline) {
            int stored = 0;
            for (const Json::Value& request : bed_->Requests()) {
                stored += request["method"].asString() == "PUT" &&
                          request["target"].asString().find("partNumber=") != std::string::npos &&
                          request["status"].asInt() == 200;
            }
            if (stored >= count)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // Looks for the exact pair "md5":"<digest>" in the --json listing, so it depends on that
    // output having no spaces around the colon.
    static bool IsRegistered(const std::string& md5) {
        return Run("packages --game 1001 --json").out.find("\"md5\":\"" + md5 + "\"") !=
               std::string::npos;
    }

    // Storage key of a package of game 1001 with this digest; StoredObjectMd5 of it tells whether
    // the whole object arrived intact.
    static std::string KeyOf(const std::string& md5) { return "1001/app/1001_" + md5 + ".zip"; }

    // bed_ is shared by every test of the suite; directory_ is fresh for each test.
    static std::unique_ptr<StorageTestBed> bed_;
    TemporaryDirectory directory_;
};

std::unique_ptr<StorageTestBed> CliTest::bed_;

TEST_F(CliTest, ListsGamesAndPackagesForPeopleAndScripts) {
    const RunResult games = Run("games");
    EXPECT_EQ(games.exitCode, 0) << games.Output();
    EXPECT_NE(games.out.find("1001"), std::string::npos);

    // The script form is a JSON array whose objects carry "packageId".
    const RunResult json = Run("packages --game 1001 --json");
    EXPECT_EQ(json.exitCode, 0) << json.Output();
    EXPECT_EQ(json.out.front(), '[');
    EXPECT_NE(json.out.find("\"packageId\""), std::string::npos);
}

TEST_F(CliTest, UploadRegistersThePackageAndWaitsForItsBuild) {
    const auto file = directory_.Path() / "nightly build.zip";
    // 3 MiB + 11 bytes, so the last part is a short one.
    WriteTestFile(file, 3 * kMiB + 11, 7);
    const RunResult result = Run(Upload(file, "--wait --poll-interval 0.2 --json"));
    ASSERT_EQ(result.exitCode, 0) << result.Output();
    EXPECT_NE(result.out.find("\"md5\":\"" + FileMd5(file) + "\""), std::string::npos)
        << result.Output();
    // State 100 is a final build state (see IsFinalBuildState below): --wait returned only after
    // the build ended.
    EXPECT_NE(result.out.find("\"state\":100"), std::string::npos);
    // The checkpoint record is gone; its directory stays beside the zip file.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory_.Path()))
        EXPECT_FALSE(entry.is_regular_file() && entry.path() != file) << entry.path();
}

TEST_F(CliTest, EachFailureClassHasItsExitCode) {
    const auto empty = directory_.Path() / "empty.zip";
    // A temporary ofstream creates a zero-length file and closes it at once.
    std::ofstream{empty};
    const auto zip = directory_.Path() / "ok.zip";
    WriteTestFile(zip, 1000);
    const auto tarball = directory_.Path() / "build.tar.gz";
    WriteTestFile(tarball, 1000);
    const auto folder = directory_.Path() / "folder.zip";
    std::filesystem::create_directory(folder);
    // Its checkpoint directory's name is the zip's name and 37 characters more.
    const auto longName = directory_.Path() / (std::string(230, 'n') + ".zip");
    WriteTestFile(longName, 1000);
    const std::string upload = "upload --game 1001 ";
    // 22 characters of 3 bytes each: 66 bytes, but a name of 22 characters.
    std::string wideName;
    // 22 characters is within 3 to 64, but 66 bytes is not. The case expects "does not exist",
    // proving the name passed and only the missing file failed.
    for (int index = 0; index < 22; ++index)
        wideName += "星";

    // Exit codes by class: 2 bad input or options, 3 sign-in refused, 4 no usable answer from a
    // service, 5 request refused. "message" must appear on standard error.
    const struct {
        const char* name;
        std::string arguments;
        std::string environment;
        int exitCode;
        const char* message;
    } cases[] = {
        {"unknown option", "games --colour", "", 2, "--colour"},
        {"missing file", upload + "--name abc /nonexistent/x.zip", "", 2, "does not exist"},
        {"empty file", upload + "--name abc " + empty.string(), "", 2, "is empty"},
        {"directory", upload + "--name abc " + folder.string(), "", 2, "is a directory"},
        {"not a zip file", upload + "--name abc " + tarball.string(), "", 2,
         "must end in \".zip\""},
        {"zip in capitals", upload + "--name abc /tmp/BUILD.ZIP", "", 2, "must end in \".zip\""},
        {"short name", upload + "--name ab " + zip.string(), "", 2, "3 to 64"},
        {"long name", upload + "--name " + std::string(65, 'n') + " " + zip.string(), "", 2,
         "3 to 64"},
        {"name not UTF-8", upload + "--name $(printf '\\377\\376\\375') " + zip.string(), "", 2,
         "3 to 64"},
        {"name counted in characters", upload + "--name " + wideName + " /nonexistent/x.zip", "", 2,
         "does not exist"},
        {"no password", "games", "ORLO_PASSWORD=", 2, "ORLO_PASSWORD"},
        {"wrong password", "games", "ORLO_PASSWORD=wrong", 3, "sign-in refused"},
        {"service down", "games", "ORLO_ACCOUNT_SERVICE_URL=http://127.0.0.1:1", 4,
         "did not answer"},
        {"refused request", "delete-version --version 987654", "", 5, "refused"},
        {"log file impossible", "games --log-file /nonexistent-folder/x.log", "", 2,
         "cannot write the log file"},
        {"checkpoint directory under a file",
         upload + "--name abc --checkpoint-dir " + zip.string() + "/sub " + zip.string(), "", 2,
         "--checkpoint-dir"},
        {"checkpoint directory name too long", upload + "--name abc " + longName.string(), "", 2,
         "--checkpoint-dir"},
    };
    // No case may print "resuming": none of these failures is retried.
    for (const auto& c : cases) {
        const RunResult result = Run(c.arguments, c.environment);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name << "\n" << result.Output();
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.name << "\n"
                                                                 << result.Output();
        EXPECT_EQ(result.err.find("resuming"), std::string::npos) << c.name;
    }
    // Across every case above, not one multipart upload was started on storage.
    EXPECT_EQ(bed_->CountRequests("POST", "uploads"), 0) << "none of them reached storage";
}

// Once registered, the package's id reaches standard output whatever the build does next.
TEST_F(CliTest, RegisteredPackageIsPrintedWhateverTheBuildDoes) {
    const struct {
        const char* name;
        std::vector<std::string> serverArguments;
        const char* options;
        int exitCode;
    } cases[] = {
        {"build fails", {"--build-step-seconds", "0.05", "--fail-builds"}, "", 7},
        {"wait times out", {"--build-step-seconds", "60"}, "--wait-timeout 0.5", 8},
    };
    std::uint32_t seed = 9;
    // Each case gets its own server with its own build behaviour, so failing or slow builds never
    // touch the shared bed. The seed changes the content, and so the digest, per case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DevServerProcess server(c.serverArguments);
        const auto zip = directory_.Path() / (std::string(c.name) + ".zip");
        WriteTestFile(zip, 2000, seed++);
        const std::string environment = "ORLO_ACCOUNT_SERVICE_URL=" + server.PlatformUrl() +
                                        " ORLO_DEVELOPER_SERVICE_URL=" + server.PlatformUrl() +
                                        " ORLO_STORAGE_ENDPOINT=" + server.StorageEndpoint();
        const RunResult result =
            Run(Upload(zip, std::string("--wait --poll-interval 0.1 ") + c.options), environment);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.Output();
        // Without --json, standard output is only the package id and a newline. Exit 7 (build
        // failed) and 8 (wait timed out) still print it.
        EXPECT_TRUE(std::regex_match(result.out, std::regex("[0-9]+\n"))) << result.Output();
    }
}

// Registered, but the package list never shows it: without the id no pipeline can go on.
TEST_F(CliTest, RegistrationThatCannotBeConfirmedIsNoSuccess) {
    const auto zip = directory_.Path() / "unlisted.zip";
    WriteTestFile(zip, 2000, 19);
    // Every package listing fails with 500 (up to 100 times), so the upload registers but cannot
    // find the package it created.
    bed_->Server().SetPlatformFaults(
        R"({"status":{"code":500,"count":100,"match":"/BoxExtension/Packages"}})");
    const RunResult result = Run(Upload(zip));
    // Cleared before the checks, because IsRegistered itself lists the packages.
    bed_->Server().ClearPlatformFaults();
    EXPECT_EQ(result.exitCode, 4) << result.Output();
    EXPECT_NE(result.err.find("finding the registered package"), std::string::npos)
        << result.Output();
    EXPECT_TRUE(result.out.empty());
    EXPECT_TRUE(IsRegistered(FileMd5(zip)));
}

// With a host name endpoint the bucket travels in the host name: bucket-qv-game.localhost.
TEST_F(CliTest, UploadReachesTheStoreByVirtualHostName) {
    const auto zip = directory_.Path() / "virtual.zip";
    WriteTestFile(zip, 2 * kMiB + 7, 11);
    const std::string endpoint = bed_->Server().StorageEndpoint();
    const RunResult result =
        Run("upload --game 1002 --name virtual-host --json " + zip.string(),
            "ORLO_STORAGE_ENDPOINT=localhost" + endpoint.substr(endpoint.find(':')));
    ASSERT_EQ(result.exitCode, 0) << result.Output();
    EXPECT_NE(result.out.find("\"md5\":\"" + FileMd5(zip) + "\""), std::string::npos)
        << result.Output();
}

// What any party on a plain-http path can answer: it is no answer, and the program lives on.
TEST_F(CliTest, HostileAnswersAreNoAnswer) {
    // Two bodies: 3,000,000 opening brackets, and a valid object whose string is 17 << 20 =
    // 17,825,792 bytes. Both must end as exit 4 "did not answer", with the process still able to
    // report it.
    for (const std::string& body :
         {std::string(3'000'000, '['),
          "{\"resultCode\":1,\"result\":\"" + std::string(17 << 20, 'x') + "\"}"}) {
        // Answers each request with the chosen body, a matching Content-Length and Connection:
        // close.
        orlo::testing::LoopbackListener hostile([&body](int socket, int) {
            orlo::testing::LoopbackListener::ReadRequest(socket);
            orlo::testing::LoopbackListener::Send(
                socket, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                            std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        });
        const RunResult result = Run("games", "ORLO_ACCOUNT_SERVICE_URL=" + hostile.Url());
        EXPECT_EQ(result.exitCode, 4) << body.substr(0, 40) << "\n" << result.Output();
        EXPECT_NE(result.Output().find("did not answer"), std::string::npos) << result.Output();
    }
}

// The services' addresses of `server` as environment settings for Run.
std::string AddressesOf(const DevServerProcess& server) {
    return "ORLO_ACCOUNT_SERVICE_URL=" + server.PlatformUrl() +
           " ORLO_DEVELOPER_SERVICE_URL=" + server.PlatformUrl() +
           " ORLO_STORAGE_ENDPOINT=" + server.StorageEndpoint();
}

TEST_F(CliTest, TheWholeRoadRunsOverHttpsWithTheStandInsCa) {
    // A server of its own, serving https; ORLO_CA_FILE makes the CLI trust its certificate
    // authority.
    DevServerProcess secure({"--tls", "--build-step-seconds", "0.05"});
    const std::string environment = AddressesOf(secure) + " ORLO_CA_FILE=" + secure.CaFile();
    const auto file = directory_.Path() / "secure.zip";
    WriteTestFile(file, 2 * 1024 * 1024 + 5, 3);  // three parts: multipart

    const RunResult games = Run("games", environment);
    EXPECT_EQ(games.exitCode, 0) << games.Output();
    EXPECT_NE(games.Output().find("1001"), std::string::npos);
    const RunResult upload =
        Run("upload --game 1002 --name over-https --json " + file.string(), environment);
    ASSERT_EQ(upload.exitCode, 0) << upload.Output();
    // The output reports the three parts, so this upload really went multipart over https.
    EXPECT_NE(upload.Output().find("3 parts"), std::string::npos) << upload.Output();
    const RunResult packages = Run("packages --game 1002 --json", environment);
    EXPECT_EQ(packages.exitCode, 0) << packages.Output();
    EXPECT_NE(packages.Output().find(FileMd5(file)), std::string::npos);
}

TEST_F(CliTest, ARefusedCertificateExitsWith4AndNothingIsSent) {
    using orlo::testing::IssueTestCertificate;
    using orlo::testing::TlsLoopbackServer;
    const auto trusted = orlo::testing::MakeTestAuthority();
    // Only this authority is trusted. The "unknown authority" cases sign with a fresh one that is
    // not in the file.
    const std::string caFile =
        orlo::testing::WriteTextFile(directory_.Path() / "ca.pem", trusted.certificatePem);
    const auto zip = directory_.Path() / "refused.zip";
    WriteTestFile(zip, 5000, 4);

    const struct {
        const char* name;
        orlo::devserver::TlsIdentity certificate;
        std::string serverVariable;  // which address points at the refused server
        std::string arguments;
        std::string message;
    } cases[] = {
        {"unknown authority",
         IssueTestCertificate(orlo::testing::MakeTestAuthority(), {"127.0.0.1"}),
         "ORLO_ACCOUNT_SERVICE_URL", "games",
         "sign-in: the server's certificate is not trusted: 127.0.0.1"},
        {"another host", IssueTestCertificate(trusted, {"orlo.example"}),
         "ORLO_ACCOUNT_SERVICE_URL", "games",
         "sign-in: the certificate does not match the host: 127.0.0.1"},
        {"expired", IssueTestCertificate(trusted, {"127.0.0.1"}, true),
         "ORLO_DEVELOPER_SERVICE_URL", "packages --game 1001",
         "listing the packages of game 1001: the server's certificate is not trusted: "
         "127.0.0.1 "
         "(certificate has expired)"},
        {"storage of an unknown authority",
         IssueTestCertificate(orlo::testing::MakeTestAuthority(), {"127.0.0.1"}),
         "ORLO_STORAGE_ENDPOINT", "upload --game 1001 --name refused " + zip.string(),
         "uploading to storage: the server's certificate is not trusted: 127.0.0.1"},
    };
    for (const auto& c : cases) {
        // The server would answer 500 to any request. Connections of at least 1 with nothing
        // received shows the CLI connected, refused the certificate, and sent no request bytes,
        // not even the sign-in.
        TlsLoopbackServer refused(c.certificate, "HTTP/1.1 500 Unexpected\r\n\r\n");
        const RunResult result = Run(
            c.arguments, "ORLO_CA_FILE=" + caFile + " " + c.serverVariable + "=" + refused.Url());
        EXPECT_EQ(result.exitCode, 4) << c.name << "\n" << result.Output();
        EXPECT_NE(result.Output().find(c.message), std::string::npos) << c.name << "\n"
                                                                      << result.Output();
        EXPECT_GE(refused.Connections(), 1) << c.name;
        EXPECT_EQ(refused.Received(), "") << c.name;
    }
}

TEST_F(CliTest, HelpDocumentsExitCodesEnvironmentAndGlobalOptions) {
    const RunResult result = Run("--help");
    EXPECT_EQ(result.exitCode, 0);
    // 130 and 143 are the exit codes for SIGINT and SIGTERM (128 + signal number), used in the
    // interruption tests below.
    for (const char* text : {"130", "143", "build failed", "ORLO_ACCOUNT", "ORLO_PASSWORD",
                             "ORLO_DEVELOPER_SERVICE_URL", "ORLO_STORAGE_ENDPOINT"}) {
        EXPECT_NE(result.Output().find(text), std::string::npos) << text;
    }
    const RunResult upload = Run("upload --help");
    EXPECT_EQ(upload.exitCode, 0);
    for (const char* text : {"--checkpoint-dir", "--account", "--json", "--verbose", "--log-file"})
        EXPECT_NE(upload.Output().find(text), std::string::npos) << text;
    // Global options work after the command too.
    EXPECT_EQ(Run("games --json --account demo").exitCode, 0);
    const RunResult version = Run("--version");
    EXPECT_EQ(version.exitCode, 0);
    // Exactly one line on standard output, with the version built into the program.
    EXPECT_EQ(version.out, std::string("orlo-devtool-cli ") + build::kVersion + "\n");
}

TEST_F(CliTest, LogFileTellsTheRunsButHoldsNoPassword) {
    const auto log = directory_.Path() / "cli.log";
    const auto zip = directory_.Path() / "small.zip";
    WriteTestFile(zip, 150 * 1024, 4);
    // Both runs write to the same log file. Lines from the refused first run ("(rejected)", "exit
    // code 3") are still expected after the second run, so the log is appended to.
    const RunResult refused =
        Run("games --log-file " + log.string(), "ORLO_PASSWORD=wrong-password-1");
    EXPECT_EQ(refused.exitCode, 3) << refused.Output();
    const RunResult uploaded =
        Run("upload --game 1001 --name logged " + zip.string() + " --log-file " + log.string(),
            "ORLO_LOG_LEVEL=debug");
    ASSERT_EQ(uploaded.exitCode, 0) << uploaded.Output();

    const std::string text = ReadFile(log);
    for (const std::string& expected :
         {std::string("[INFO][Cli]["), std::string("orlo-devtool-cli ") + build::kVersion,
          std::string("\"games\""), std::string("(rejected)"), std::string("exit code 3"),
          std::string("digest: ") + zip.string(), std::string("put: one request"),
          std::string("complete: "), std::string("registration: game 1001, package \"logged\""),
          std::string("[DEBUG][OssClientImpl]"), std::string("exit code 0")}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
    // Neither a password nor its credential form may reach the log, including the suite's password
    // from the environment.
    for (const std::string& secret :
         {std::string("wrong-password-1"), service::MakePasswordCredential("wrong-password-1"),
          std::string("demo1234"), service::MakePasswordCredential("demo1234")}) {
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    }
}

// Ctrl-C and a termination request both cancel: the record stays, and the next run resumes.
TEST_F(CliTest, InterruptedUploadKeepsItsRecordAndResumes) {
    const struct {
        int signal;
        int exitCode;
        const char* word;
    } cases[] = {{SIGINT, 130, "cancelled"}, {SIGTERM, 143, "terminated"}};
    std::uint32_t seed = 11;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        // Cleared per case: SetUp runs once per test, and WaitForStoredParts would otherwise count
        // the first case's parts.
        bed_->ForgetRequests();
        const auto file = directory_.Path() / (std::string(c.word) + ".zip");
        // 16 MiB with each part stalling one second keeps the upload running long enough to be
        // signalled after two parts are stored.
        WriteTestFile(file, 16 * kMiB, seed++);
        bed_->InjectFaults(kSlowParts);
        CliProcess running(Upload(file));
        ASSERT_TRUE(WaitForStoredParts(2));
        running.Signal(c.signal);
        const RunResult interrupted = running.Wait();
        EXPECT_EQ(interrupted.exitCode, c.exitCode) << interrupted.Output();
        EXPECT_NE(interrupted.err.find(c.word), std::string::npos) << interrupted.Output();
        EXPECT_NE(interrupted.err.find("The checkpoint record is kept"), std::string::npos);
        // Interrupted before registration, so nothing reached standard output.
        EXPECT_TRUE(interrupted.out.empty()) << "nothing was registered";

        bed_->ClearFaults();
        const RunResult resumed = Run(Upload(file));
        ASSERT_EQ(resumed.exitCode, 0) << resumed.Output();
        std::smatch stored;
        // The resumed run reports how many parts it reused; at least the two seen stored before
        // the signal.
        ASSERT_TRUE(std::regex_search(resumed.err, stored, std::regex("(\\d+) already stored")));
        EXPECT_GE(std::stoi(stored[1]), 2) << resumed.err;
        EXPECT_EQ(bed_->StoredObjectMd5(KeyOf(FileMd5(file))), FileMd5(file));
    }
}

// Cancelled before any record was written (here while the keys are asked for): nothing says
// there is one.
TEST_F(CliTest, CancelBeforeTheUploadStartsPromisesNoRecord) {
    const auto file = directory_.Path() / "early.zip";
    WriteTestFile(file, 3 * kMiB, 12);
    // The keys request hangs for 4 s and the signal comes after 1 s, so the CLI is cancelled while
    // it waits for keys, before any record exists.
    bed_->Server().SetPlatformFaults(R"({"delay":{"seconds":4,"match":"/CloudOss/GameSts"}})");
    CliProcess running(Upload(file));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    running.Signal(SIGINT);
    const RunResult result = running.Wait();
    bed_->Server().ClearPlatformFaults();
    EXPECT_EQ(result.exitCode, 130) << result.Output();
    EXPECT_NE(result.err.find("cancelled"), std::string::npos) << result.Output();
    EXPECT_EQ(result.err.find("checkpoint record"), std::string::npos) << result.Output();
    // "?uploads" matches the request that starts a multipart upload; none was made.
    EXPECT_EQ(bed_->CountRequests("POST", "?uploads"), 0);
}

TEST_F(CliTest, CtrlCAtThePasswordPromptRestoresEchoAndExits) {
    int terminal = -1;
    // A pseudo-terminal, so the CLI believes it is interactive and prompts for the password with
    // echo turned off.
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Without ORLO_PASSWORD the CLI must prompt for it. SIGINT is reset to default, and 127
        // marks an exec that failed.
        unsetenv("ORLO_PASSWORD");
        signal(SIGINT, SIG_DFL);
        execl(ORLO_CLI_PATH, ORLO_CLI_PATH, "games", static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string shown;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    termios settings{};
    while (Clock::now() < deadline) {
        pollfd ready{terminal, POLLIN, 0};
        // Reads whatever the prompt printed, waiting 50 ms per turn. The loop stops once the
        // prompt is visible and the terminal no longer echoes.
        if (poll(&ready, 1, 50) > 0) {
            char buffer[256];
            const ssize_t read = ::read(terminal, buffer, sizeof buffer);
            if (read > 0)
                shown.append(buffer, static_cast<std::size_t>(read));
        }
        tcgetattr(terminal, &settings);
        if (shown.find("Password for demo") != std::string::npos && !(settings.c_lflag & ECHO))
            break;
    }
    ASSERT_FALSE(settings.c_lflag & ECHO) << "no hidden prompt: " << shown;
    kill(pid, SIGINT);
    int status = 0;
    // Polls for the exit with the same 20 s deadline, so a CLI that ignores Ctrl-C fails the test
    // instead of hanging it.
    while (waitpid(pid, &status, WNOHANG) == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(WIFEXITED(status)) << shown;
    EXPECT_EQ(WEXITSTATUS(status), 130);
    tcgetattr(terminal, &settings);
    // The CLI handled SIGINT itself, giving echo back before exiting with 130.
    EXPECT_TRUE(settings.c_lflag & ECHO) << "echo given back";
    close(terminal);
}

// The registered digest and size must be those of the stored object. A file that changes while
// it goes up fails at once, is not retried with its old digest and registers nothing.
TEST_F(CliTest, FileChangedOrTruncatedDuringTheUploadFailsAndRegistersNothing) {
    const struct {
        const char* name;
        void (*change)(const std::filesystem::path&);
    } cases[] = {
        {"8 bytes overwritten", &OverwriteBytes},
        {"truncated",
         [](const std::filesystem::path& path) { std::filesystem::resize_file(path, 2 * kMiB); }},
    };
    std::uint32_t seed = 13;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bed_->ForgetRequests();
        const auto file = directory_.Path() / (std::string(c.name) + ".zip");
        WriteTestFile(file, 16 * kMiB, seed++);
        const std::string digest = FileMd5(file);
        bed_->InjectFaults(kSlowParts);
        CliProcess running(Upload(file));
        // Changed after one part is stored, while later parts stall mid-body.
        ASSERT_TRUE(WaitForStoredParts(1));
        c.change(file);
        const auto changed = Clock::now();
        const RunResult result = running.Wait();
        const auto failedAfter = Clock::now() - changed;
        bed_->ClearFaults();

        // Exit 6 is the failure of the upload itself, as in the path test below. There is no retry
        // ("resuming" absent), and neither the old nor the new digest is registered.
        EXPECT_EQ(result.exitCode, 6) << result.Output();
        EXPECT_NE(result.err.find("the package file changed while it was being uploaded"),
                  std::string::npos)
            << result.Output();
        EXPECT_EQ(result.err.find("resuming"), std::string::npos) << result.Output();
        EXPECT_TRUE(result.out.empty());
        EXPECT_FALSE(IsRegistered(digest));
        EXPECT_FALSE(IsRegistered(FileMd5(file)));
        // An empty digest means no object exists under the old digest's key.
        EXPECT_EQ(bed_->StoredObjectMd5(KeyOf(digest)), "");
        // A part cut short is not waited for: not one stall time-out (5 s) passes.
        EXPECT_LT(failedAfter, std::chrono::seconds(5));
        std::cout << c.name << ": the upload failed "
                  << std::chrono::duration<double>(failedAfter).count() << " s after the change\n";
    }
}

// A retry, and a run after a kill, take the file as it is now: a new digest names a new upload.
TEST_F(CliTest, FileChangedBeforeARetryOrAResumeIsUploadedAnew) {
    {
        SCOPED_TRACE("before a retry");
        const auto file = directory_.Path() / "retried.zip";
        WriteTestFile(file, 3 * kMiB, 15);
        // A part the service refuses fails the first attempt; the keys of the second come late.
        bed_->InjectFaults(R"({"status":{"code":400,"count":100,"match":"partNumber=2&"}})");
        CliProcess running(Upload(file, "--json"));
        ASSERT_TRUE(WaitForStoredParts(1));
        // Keys for the second attempt come 3 s late, leaving time to clear the fault and change
        // the file before that attempt reads it.
        bed_->Server().SetPlatformFaults(R"({"delay":{"seconds":3,"match":"/CloudOss/GameSts"}})");
        ASSERT_TRUE(running.WaitForError("resuming, attempt 2"));
        bed_->ClearFaults();
        OverwriteBytes(file);
        const RunResult result = running.Wait();
        bed_->Server().ClearPlatformFaults();
        ASSERT_EQ(result.exitCode, 0) << result.Output();
        // The retry noticed the change and read the file again; the registered digest is the new
        // one.
        EXPECT_NE(result.err.find("reading it again"), std::string::npos) << result.Output();
        EXPECT_NE(result.out.find("\"md5\":\"" + FileMd5(file) + "\""), std::string::npos)
            << result.Output();
        EXPECT_EQ(bed_->StoredObjectMd5(KeyOf(FileMd5(file))), FileMd5(file));
        // The retry asked for new keys.
        std::set<std::string> keys;
        for (const Json::Value& request : bed_->Requests()) {
            const std::string authorization = request["authorization"].asString();
            // Authorization headers carrying "STS." come from keys the platform issued; the text
            // before ':' identifies the key. Two distinct ones means the retry asked for new keys.
            if (authorization.find("STS.") != std::string::npos)  // the platform's keys
                keys.insert(authorization.substr(0, authorization.find(':')));
        }
        EXPECT_EQ(keys.size(), 2u);
    }
    {
        SCOPED_TRACE("between a kill and the resume");
        const auto file = directory_.Path() / "killed.zip";
        WriteTestFile(file, 16 * kMiB, 16);
        bed_->InjectFaults(kSlowParts);
        CliProcess running(Upload(file));
        ASSERT_TRUE(WaitForStoredParts(2));
        // SIGKILL gives the CLI no chance to clean up, so its record stays as it was mid-upload.
        running.Signal(SIGKILL);
        running.Wait();
        bed_->ClearFaults();
        OverwriteBytes(file);

        const RunResult result = Run(Upload(file, "--json"));
        ASSERT_EQ(result.exitCode, 0) << result.Output();
        // The leading space keeps "10 already stored" or "20 already stored" from matching. The
        // changed file's new digest starts a new upload, with nothing reused.
        EXPECT_NE(result.err.find(" 0 already stored"), std::string::npos) << result.Output();
        EXPECT_NE(result.out.find("\"md5\":\"" + FileMd5(file) + "\""), std::string::npos);
        EXPECT_EQ(bed_->StoredObjectMd5(KeyOf(FileMd5(file))), FileMd5(file));
    }
}

// However the path is written, the run goes by the same checkpoint record.
TEST_F(CliTest, RelativeAndAbsolutePathsResumeTheSameUpload) {
    const auto file = directory_.Path() / "paths.zip";
    WriteTestFile(file, 6 * kMiB, 17);
    bed_->InjectFaults(R"({"status":{"code":400,"count":100,"match":"partNumber=5&"}})");
    const std::string relative =
        (std::filesystem::relative(directory_.Path()) / "." / "paths.zip").string();
    EXPECT_EQ(Run(Upload(relative)).exitCode, 6);
    bed_->ClearFaults();
    const RunResult resumed = Run(Upload(file));
    ASSERT_EQ(resumed.exitCode, 0) << resumed.Output();
    // The second run, given the absolute path, reused the first run's stored parts: both spellings
    // reached the same record.
    EXPECT_NE(resumed.err.find("5 already stored"), std::string::npos) << resumed.Output();
}

TEST(CliFormatTest, ProgressLineShowsPercentSizesSpeedAndTimeLeft) {
    const upload::UploadProgressReport report{.percentMille = 523,
                                              .transferredMiB = 12,
                                              .transferredBytes = 12 * 1024 * 1024,
                                              .totalBytes = 24 * 1024 * 1024};
    // 523 per mille shows as 52.3%. The 12 MiB left at 4 MiB/s gives 3 s, shown as "ETA 0:03".
    const std::string line = FormatProgressLine(report, 4.0 * 1024 * 1024, true);
    EXPECT_NE(line.find(" 52.3%"), std::string::npos) << line;
    EXPECT_NE(line.find("12.0/24.0 MiB"), std::string::npos) << line;
    EXPECT_NE(line.find("4.0 MiB/s"), std::string::npos) << line;
    EXPECT_NE(line.find("ETA 0:03"), std::string::npos) << line;
    // 3725 s is 1 h 2 min 5 s; a negative duration shows as unknown.
    EXPECT_EQ(FormatDuration(3725), "1:02:05");
    EXPECT_EQ(FormatDuration(-1), "--:--");

    // A tiny file in its own unit; no speed before there is one to show.
    const std::string tiny = FormatProgressLine(
        {.percentMille = 500, .transferredBytes = 512, .totalBytes = 1024}, 0, false);
    // 512 bytes show as 0.5 in the total's unit, KiB, not as bytes: both sizes follow the total.
    // With a speed of 0 and false, no speed or time is shown.
    EXPECT_NE(tiny.find("0.5/1.0 KiB"), std::string::npos) << tiny;
    EXPECT_NE(tiny.find("--/s  ETA --:--"), std::string::npos) << tiny;
    EXPECT_EQ(FormatSize(700, 700), "700 B");
    // 3LL << 30 is exactly 3 GiB.
    EXPECT_EQ(FormatSize(3LL << 30, 3LL << 30), "3.0 GiB");
}

TEST(CliFormatTest, BranchesAndFinalBuildStates) {
    // Three known branch names map to 0, 1 and 2; any other name gives -1.
    EXPECT_EQ(BranchNumber("Release"), 0);
    EXPECT_EQ(BranchNumber("developer"), 1);
    EXPECT_EQ(BranchNumber("QA"), 2);
    EXPECT_EQ(BranchNumber("beta"), -1);
    // 100 is final, 102 is a failed state, and 7 is a build still in progress.
    EXPECT_TRUE(IsFinalBuildState(100));
    EXPECT_TRUE(IsFailedBuildState(102));
    EXPECT_FALSE(IsFinalBuildState(7));
}

}  // namespace
}  // namespace orlo::cli
