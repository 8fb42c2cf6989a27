// https to the platform service and downloads: servers are verified, a refused certificate is
// named with its host, and nothing of the request reaches a server that was refused.
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "DevServerProcess.h"
#include "TlsLoopbackServer.h"
#include "service/DownloadToFile.h"
#include "service/RequestEnvelopes.h"

namespace orlo::service {
namespace {

using orlo::testing::IssueTestCertificate;
using orlo::testing::MakeTestAuthority;
using orlo::testing::TemporaryDirectory;
using orlo::testing::TlsLoopbackServer;
using Kind = TransferFailure::Kind;

// Canned reply whose body is exactly 27 bytes, matching Content-Length. "Connection: close" limits
// each connection to one exchange. An integer result of 7 is the only value that Handlers() turns
// into Succeeded.
const std::string kAnswer =
    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 27\r\n"
    "Connection: close\r\n\r\n{\"resultCode\":1,\"result\":7}";

// The first handler receives the result of an answer and succeeds only when it is the integer 7.
// The second takes a code and a value and always rejects. The third takes nothing and returns
// NoAnswer, so a failed transfer shows up as NoAnswer.
AnswerHandlers Handlers() {
    return {[](const rapidjson::Value& result) {
                return result.IsInt() && result.GetInt() == 7 ? ResponseResult::Succeeded
                                                              : ResponseResult::Rejected;
            },
            [](std::int32_t, const rapidjson::Value&) { return ResponseResult::Rejected; },
            [] { return ResponseResult::NoAnswer; }};
}

// One authority the client trusts (through ORLO_CA_FILE) and one it has never seen.
class HttpsTransportTest : public ::testing::Test {
protected:
    // The value is overwritten (last argument 1), so each test starts with the trusted authority's
    // PEM, whatever an earlier test such as UnreadableCaFileIsNamed left behind.
    void SetUp() override {
        setenv("ORLO_CA_FILE",
               orlo::testing::WriteTextFile(folder_.Path() / "ca.pem", trusted_.certificatePem)
                   .c_str(),
               1);
    }
    // Unset so that code running after this fixture does not read a CA path inside folder_, which
    // is deleted along with the fixture.
    void TearDown() override { unsetenv("ORLO_CA_FILE"); }

    TemporaryDirectory folder_;
    // Two authorities made separately. Only trusted_ is written to ca.pem, so a certificate issued
    // by unknown_ cannot be verified.
    const devserver::TlsIdentity trusted_ = MakeTestAuthority();
    const devserver::TlsIdentity unknown_ = MakeTestAuthority();
};

TEST_F(HttpsTransportTest, OnlyATrustedCertificateForTheHostGetsTheRequest) {
    // Each case gives the certificate the server presents, the host placed in the URL, and the
    // failure kind and text expected afterwards. The "another host" case uses a trusted issuer but
    // names neither localhost nor 127.0.0.1.
    const struct {
        const char* name;
        devserver::TlsIdentity certificate;
        std::string host;
        Kind kind;
        std::string text;
    } cases[] = {
        {"trusted", IssueTestCertificate(trusted_, {"127.0.0.1", "localhost"}), "localhost",
         Kind::None, ""},
        {"unknown authority", IssueTestCertificate(unknown_, {"127.0.0.1"}), "127.0.0.1",
         Kind::CertificateUntrusted,
         "the server's certificate is not trusted: 127.0.0.1 (unable to get local issuer "
         "certificate)"},
        {"another host", IssueTestCertificate(trusted_, {"orlo.example", "10.0.0.1"}), "localhost",
         Kind::CertificateHostMismatch, "the certificate does not match the host: localhost"},
        {"expired", IssueTestCertificate(trusted_, {"127.0.0.1"}, true), "127.0.0.1",
         Kind::CertificateUntrusted,
         "the server's certificate is not trusted: 127.0.0.1 (certificate has expired)"},
    };
    for (const auto& c : cases) {
        // A new server for each case, so that Connections() and Received() count only this case's
        // traffic.
        TlsLoopbackServer server(c.certificate, kAnswer);
        const ResponseResult result = SendCheckedRequest(
            server.Url(c.host) + "/BoxExtension/Package", "{\"md5\":1}", Handlers());
        // Read right after the send. A successful transfer leaves kind None and empty text.
        const TransferFailure failure = LastTransferFailure();
        EXPECT_EQ(failure.kind, c.kind) << c.name;
        EXPECT_EQ(failure.text, c.text) << c.name;
        if (c.kind == Kind::None) {
            EXPECT_EQ(result, ResponseResult::Succeeded) << c.name;
            // The JSON body arrives form-encoded, with lowercase percent escapes, under
            // "jsondata=". This is the only case in which the request must reach the server.
            EXPECT_NE(server.Received().find("jsondata=%7b%22md5%22%3a1%7d"), std::string::npos);
        } else {
            EXPECT_EQ(result, ResponseResult::NoAnswer) << c.name;
            // The subject is the host taken from the URL. In the "another host" case that is
            // "localhost", even though the certificate names other hosts.
            EXPECT_EQ(failure.subject, c.host) << c.name;
            // Refused in the handshake, once (the same certificate would come back), and not one
            // byte of the request reached the server.
            EXPECT_EQ(server.Connections(), 1) << c.name;
            EXPECT_EQ(server.Received(), "") << c.name;
        }
    }
}

TEST_F(HttpsTransportTest, UnreadableCaFileIsNamed) {
    // Overwrites the path from SetUp with one that cannot be read. The text must name that path,
    // and the server must receive nothing.
    setenv("ORLO_CA_FILE", "/nonexistent/ca.pem", 1);
    TlsLoopbackServer server(IssueTestCertificate(trusted_, {"127.0.0.1"}), kAnswer);
    // Url() with no host argument; the certificate covers 127.0.0.1.
    EXPECT_EQ(SendPlainRequest(server.Url(), "{}", Handlers()), ResponseResult::NoAnswer);
    EXPECT_EQ(LastTransferFailure().kind, Kind::CaFileUnreadable);
    EXPECT_EQ(LastTransferFailure().text, "the CA file cannot be read: /nonexistent/ca.pem");
    EXPECT_EQ(server.Received(), "");
}

TEST_F(HttpsTransportTest, DownloadsAreVerifiedLikeRequests) {
    // A body that is not text. Only its length is compared with the size of the downloaded file.
    const std::string png = "\x89PNG\r\n\x1a\n-icon";
    const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(png.size()) +
                               "\r\nConnection: close\r\n\r\n" + png;
    {
        // Inner scope, so this server is destroyed before the untrusted one starts.
        TlsLoopbackServer server(IssueTestCertificate(trusted_, {"127.0.0.1"}), answer);
        DownloadToFile(server.Url() + "/GameIcon/1.png", (folder_.Path() / "ok.png").string());
        EXPECT_EQ(std::filesystem::file_size(folder_.Path() / "ok.png"), png.size());
    }
    TlsLoopbackServer untrusted(IssueTestCertificate(unknown_, {"127.0.0.1"}), answer);
    DownloadToFile(untrusted.Url() + "/GameIcon/1.png", (folder_.Path() / "no.png").string());
    // A refused download leaves no file behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "no.png"));
    EXPECT_EQ(untrusted.Received(), "");
}

// The stand-in's own https: its CA, made on first start, is all a client needs.
TEST(HttpsStandInTest, ServesBothServicesWithTheCertificateAuthorityItPrints) {
    // "--tls" makes the dev server serve https. rfind(prefix, 0) == 0 is a prefix test on both
    // URLs.
    orlo::testing::DevServerProcess server({"--tls"});
    ASSERT_EQ(server.PlatformUrl().rfind("https://127.0.0.1:", 0), 0u);
    ASSERT_EQ(server.StorageEndpoint().rfind("https://127.0.0.1:", 0), 0u);
    ASSERT_TRUE(std::filesystem::exists(server.CaFile()));
    // Trusting the CA file that the process wrote lets the request through. A Rejected result is
    // an answer from the service, which shows that the handshake succeeded.
    setenv("ORLO_CA_FILE", server.CaFile().c_str(), 1);
    EXPECT_EQ(SendPlainRequest(server.PlatformUrl() + "/Game/GameIdNames", "{\"token\":\"x\"}",
                               Handlers()),
              ResponseResult::Rejected);  // an answer: the service refused the token
    // Without the variable, the same server's certificate is untrusted, so the call ends with
    // NoAnswer and CertificateUntrusted.
    unsetenv("ORLO_CA_FILE");
    EXPECT_EQ(SendPlainRequest(server.PlatformUrl() + "/Game/GameIdNames", "{}", Handlers()),
              ResponseResult::NoAnswer);
    EXPECT_EQ(LastTransferFailure().kind, Kind::CertificateUntrusted);
}

}  // namespace
}  // namespace orlo::service
