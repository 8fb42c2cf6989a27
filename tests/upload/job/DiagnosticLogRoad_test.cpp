// The diagnostics log of a whole road at its most verbose level: a refused sign-in, a sign-in,
// storage keys, an upload broken by injected storage faults, the retry that resumes it and the
// registration. The log must tell each step and hold none of the run's secrets.
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DevServerProcess.h"
#include "FileLines.h"
#include "StorageTestBed.h"
#include "core/DiagnosticLog.h"
#include "core/LogRedaction.h"
#include "oss/utils/DiagnosticLogSink.h"
#include "service/PasswordCredential.h"
#include "upload/job/PackageRegistration.h"
#include "upload/job/PackageUpload.h"
#include "upload/job/StorageCredentialsFetch.h"

namespace orlo::upload {
namespace {

using orlo::testing::StorageTestBed;
using orlo::testing::TemporaryDirectory;
using service::ResponseResult;

// Observer that ignores every callback, so the test's checks rest on the diagnostics log alone.
class SilentObserver final : public UploadJobObserver {
public:
    void OnProgress(const UploadProgressReport&) override {}
    void OnSucceeded(const UploadSuccess&) override {}
    void OnFailed(const UploadFailure&) override {}
};

// Stops the process-wide log whatever the test's end.
struct LogSession {
    // Opens the log file at the given level and records whether that worked in started.
    // Storage-client logging is routed only after the log is running.
    explicit LogSession(const std::string& path, core::LogLevel level) {
        started = core::StartDiagnosticLog({.filePath = path, .level = level});
        CloudStorage::OSS::RouteLogToDiagnostics();
    }
    // Routing is set again after the log stops, and the secrets registered for redaction are
    // dropped, so a later test starts with none left over.
    ~LogSession() {
        core::StopDiagnosticLog();
        CloudStorage::OSS::RouteLogToDiagnostics();
        core::ForgetLogSecrets();
    }
    bool started = false;
};

using orlo::testing::ReadLines;

// Plain substring search over each line in turn; an empty list gives false.
bool AnyLineHas(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines) {
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

TEST(DiagnosticLogRoadTest, TellsEachStepAndHoldsNoSecret) {
    StorageTestBed bed;
    bed.Server().ExportServiceAddresses();
    TemporaryDirectory directory;
    const std::filesystem::path logPath = directory.Path() / "road.log";
    // LogLevel::All is the most verbose level, so the storage client's own request lines are
    // written too, and they are the ones most likely to carry keys and signatures.
    LogSession log(logPath.string(), core::LogLevel::All);
    ASSERT_TRUE(log.started);

    service::ServiceClient client(service::ServiceEndpoints::FromBuild());
    std::set<std::string> secrets;
    const std::string wrongPassword = "not-the-password-7";
    // Each raw password and the credential made from it are secrets, for the refused sign-in as
    // well as the good one.
    for (const std::string& password : {wrongPassword, std::string("demo1234")}) {
        secrets.insert(password);
        secrets.insert(service::MakePasswordCredential(password));
    }
    service::DeveloperSession refused;
    std::string errorText;
    // EXPECT rather than ASSERT, so a wrong result here still lets the rest of the road run and be
    // checked.
    EXPECT_EQ(
        client.SignIn("demo", service::MakePasswordCredential(wrongPassword), refused, errorText),
        ResponseResult::Rejected);
    service::DeveloperSession session;
    ASSERT_EQ(
        client.SignIn("demo", service::MakePasswordCredential("demo1234"), session, errorText),
        ResponseResult::Succeeded)
        << errorText;
    secrets.insert(session.userId);
    secrets.insert(session.token);

    const auto file = directory.Path() / "road.zip";
    // With 102400-byte parts this file is six full parts and a seventh of 17 bytes.
    orlo::testing::WriteTestFile(file, 6 * 102400 + 17, 3);
    UploadJobSettings settings;
    settings.partSize = 102400;
    settings.clientSettings = StorageTestBed::FastRetrySettings();
    settings.digestCacheFile = (directory.Path() / "digests.txt").string();
    PackageUpload upload(
        PendingPackage{.gameId = 1001, .filePath = file.string(), .packageName = "road-build"},
        std::make_shared<SilentObserver>(), settings);
    // Prepare gives back a failure only when one happens, so an empty result means the digest was
    // taken.
    ASSERT_FALSE(upload.Prepare());
    StorageCredentialsFetch keys = FetchStorageCredentials(client, 1001, session.userId);
    ASSERT_EQ(keys.result, ResponseResult::Succeeded);
    // The temporary key secret and security token become secrets before any request can log them.
    secrets.insert(keys.credentials.accessKeySecret);
    secrets.insert(keys.credentials.securityToken);
    upload.SetCredentials(keys.credentials);

    // Part 3 fails for good; part 2 loses its connection once and is retried.
    bed.InjectFaults(R"({"status": {"code": 503, "count": 40, "match": "partNumber=3&"},
                         "reset": {"afterBytes": 1000, "count": 1, "match": "partNumber=2&"}})");
    // The first run must fail, because part 3 keeps getting 503; the faults are then cleared so
    // the second run can resume and complete.
    EXPECT_FALSE(upload.RunUploadJob());
    bed.ClearFaults();
    ASSERT_TRUE(upload.RunUploadJob());
    EXPECT_EQ(RegisterUploadedPackage(client, upload.Package(), session.userId),
              ResponseResult::Succeeded);

    // Every signature and security token the storage service received.
    for (const auto& request : bed.Requests()) {
        const std::string authorization = request["authorization"].asString();
        // The text after the last colon of the authorization header is the request's signature. A
        // header with no colon adds nothing.
        if (const auto colon = authorization.rfind(':'); colon != std::string::npos)
            secrets.insert(authorization.substr(colon + 1));
        secrets.insert(request["securityToken"].asString());
    }
    // An empty string is found at position 0 of every line, so leaving it in the set would fail
    // every line.
    secrets.erase("");

    const std::vector<std::string> lines = ReadLines(logPath);
    ASSERT_FALSE(lines.empty());
    // A well-formed line is a bracketed timestamp with milliseconds, a level name, an alphabetic
    // source tag and a number, followed by text with no control characters, so no raw newline or
    // escape sequence can reach the file.
    const std::regex wellFormed(
        R"(^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\]\[(FATAL|ERROR|WARN|INFO|DEBUG|TRACE)\])"
        R"(\[[A-Za-z]+\]\[\d+\][^\x00-\x1f\x7f]*$)");
    for (const std::string& line : lines) {
        EXPECT_TRUE(std::regex_match(line, wellFormed)) << line;
        for (const std::string& secret : secrets)
            EXPECT_EQ(line.find(secret), std::string::npos)
                << "secret " << secret << " in " << line;
    }

    // What happened, step by step.
    for (const char* step : {
             "/Handler/Data.ashx: resultCode",  // the sign-ins
             "(rejected)",
             "/CloudOss/GameSts: resultCode 1 (succeeded)",  // the storage keys
             "digest: ",
             ", cache miss, file read, ",
             "initiate: new upload id",
             "upload failed: ",
             "initiate: resumed upload id",
             "complete: ",
             "registration: game 1001, package \"road-build\"",
             "[CurlHttpClient]",  // the storage client's own lines at this level
             "[OssClientImpl]",
             "Authorization:OSS ",
         }) {
        // Each step must show up on at least one line, whatever the order.
        EXPECT_TRUE(AnyLineHas(lines, step)) << "no line with " << step;
    }
    // The failure summary must count the one part that failed for good.
    EXPECT_TRUE(AnyLineHas(lines, "1 failed")) << "the failed part is counted";
}

}  // namespace
}  // namespace orlo::upload
