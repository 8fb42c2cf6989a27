// https to storage: a refused certificate becomes a client error that names the check and the
// host, and the request body never reaches the refused server.
#include "oss/http/CertificateCheck.h"

#include <gtest/gtest.h>

#include <sstream>

#include "DevServerProcess.h"
#include "TlsLoopbackServer.h"
#include "oss/http/CurlHttpClient.h"

namespace CloudStorage::OSS {
namespace {

using orlo::testing::IssueTestCertificate;
using orlo::testing::MakeTestAuthority;
using orlo::testing::TlsLoopbackServer;

TEST(CertificateCheckTest, StorageRequestsReachOnlyATrustedCertificateForTheHost) {
    // The folder holds the CA file, which contains only the trusted authority.
    const orlo::testing::TemporaryDirectory folder;
    const auto trusted = MakeTestAuthority();
    // A second, independent authority whose certificates the client must refuse.
    const auto unknown = MakeTestAuthority();
    ClientSettings settings;
    settings.caFile =
        orlo::testing::WriteTextFile(folder.Path() / "ca.pem", trusted.certificatePem);
    const struct {
        const char* name;
        orlo::devserver::TlsIdentity certificate;
        std::string host;
        std::int32_t status;
        std::string message;
    } cases[] = {
        {"trusted", IssueTestCertificate(trusted, {"localhost"}), "localhost", 200, ""},
        {"unknown authority", IssueTestCertificate(unknown, {"127.0.0.1"}), "127.0.0.1", 200060,
         "the server's certificate is not trusted: 127.0.0.1 (unable to get local issuer "
         "certificate)"},
        {"another host", IssueTestCertificate(trusted, {"127.0.0.1"}), "localhost", 200060,
         "the certificate does not match the host: localhost"},
        {"expired", IssueTestCertificate(trusted, {"127.0.0.1"}, true), "127.0.0.1", 200060,
         "the server's certificate is not trusted: 127.0.0.1 (certificate has expired)"},
    };
    for (const auto& c : cases) {
        // A fresh server for each case, so Received holds only that case's bytes.
        TlsLoopbackServer server(
            c.certificate, "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        auto request = std::make_shared<HttpRequest>(HttpMethod::Put);
        request->SetUrl(RequestUrl::Parse(server.Url(c.host) + "/bucket/key"));
        request->SetBody(std::make_shared<std::stringstream>("package bytes"));
        request->SetHeader("Content-Length", "13");
        CurlHttpClient client(settings);
        const auto response = client.makeRequest(request);
        EXPECT_EQ(response->StatusCode(), c.status) << c.name;
        // Only a trusted connection may deliver the body.
        if (c.status == 200) {
            EXPECT_NE(server.Received().find("package bytes"), std::string::npos);
            continue;
        }
        EXPECT_EQ(response->StatusMessage(), c.message) << c.name;
        const std::string code = "ClientError:" + std::to_string(c.status);
        EXPECT_TRUE(IsCertificateFailureCode(code));
        // The front ends read the kind and host back from the error.
        const CertificateFailure read = CertificateFailureOfError(code, c.message);
        EXPECT_EQ(read.host, c.host) << c.name;
        EXPECT_EQ(DescribeCertificateFailure(read), c.message) << c.name;
        // An empty capture shows the body never left the client once the certificate was refused.
        EXPECT_EQ(server.Received(), "") << c.name;
    }
    // A failed connection, code 200007, is not a certificate failure, and parsing it yields a
    // false result.
    EXPECT_FALSE(IsCertificateFailureCode("ClientError:200007"));
    EXPECT_FALSE(CertificateFailureOfError("ClientError:200007", "Couldn't connect to server"));
    const CertificateFailure caFile =
        CertificateFailureOfError("ClientError:200077", "the CA file cannot be read: /etc/x.pem");
    EXPECT_EQ(caFile.kind, CertificateFailure::Kind::CaFileUnreadable);
    EXPECT_EQ(caFile.caFile, "/etc/x.pem");
}

}  // namespace
}  // namespace CloudStorage::OSS
