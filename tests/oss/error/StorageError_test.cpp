/*
 * Checks StorageErrorFromTransport, which turns a TransportError (status, code text, body,
 * headers) into a StorageError. For server failures it reads the XML Error document for code,
 * message, request id and host id, and falls back to the x-oss-request-id header. Bodies that are
 * empty or not Error documents keep the transport code or become ParseXMLError, and client
 * failures pass through unchanged.
 */
#include "oss/error/StorageError.h"

#include <gtest/gtest.h>

#include "oss/error/TransportError.h"

namespace CloudStorage::OSS {
namespace {

// Mirrors a server failure as the transport reports it: code "ServerError:<status>", with the
// request-id header only when one is given.
TransportError ServerFailure(int status, std::string body, std::string requestIdHeader = {}) {
    TransportError error{status, "ServerError:" + std::to_string(status), std::move(body), {}};
    if (!requestIdHeader.empty())
        error.headers["x-oss-request-id"] = requestIdHeader;
    return error;
}

// When the document has a RequestId, it wins over the header.
TEST(StorageErrorTest, ReadsTheServersErrorDocument) {
    const StorageError error = StorageErrorFromTransport(ServerFailure(
        403,
        "<?xml version=\"1.0\"?><Error><Code>AccessDenied</Code><Message>No rights</Message>"
        "<RequestId>RID</RequestId><HostId>host</HostId></Error>",
        "HEADER-RID"));
    EXPECT_EQ(error.code, "AccessDenied");
    EXPECT_EQ(error.message, "No rights");
    EXPECT_EQ(error.requestId, "RID");
    EXPECT_EQ(error.hostId, "host");
}

TEST(StorageErrorTest, TakesTheRequestIdFromTheHeaderWhenTheDocumentHasNone) {
    const StorageError error = StorageErrorFromTransport(
        ServerFailure(404, "<Error><Code>NoSuchUpload</Code></Error>", "HEADER-RID"));
    EXPECT_EQ(error.code, "NoSuchUpload");
    EXPECT_EQ(error.requestId, "HEADER-RID");
}

// rfind with position 0 acts as a starts-with test, so the malformed page only has to yield a code
// beginning "ParseXMLError:".
TEST(StorageErrorTest, DocumentsThatAreNotErrorDocuments) {
    const struct {
        int status;
        const char* body;
        const char* codePrefix;
    } cases[] = {
        {404, "", "ServerError:404"},
        {500, "<html><body>Oops<br></body></html>", "ParseXMLError:"},
        {503, "<html><body>Busy</body></html>", "ParseXMLError"},
        {502, "plain text", "ParseXMLError"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const StorageError error = StorageErrorFromTransport(ServerFailure(c.status, c.body));
        EXPECT_EQ(error.code.rfind(c.codePrefix, 0), 0u) << error.code;
    }
    const StorageError wrongRoot =
        StorageErrorFromTransport(ServerFailure(503, "<html><body>Busy</body></html>"));
    EXPECT_EQ(wrongRoot.code, "ParseXMLError");
    // The message for a wrong root quotes the whole body after a newline.
    EXPECT_EQ(wrongRoot.message,
              "Xml format invalid, root node name is not Error. the content is:\n"
              "<html><body>Busy</body></html>");
    // An empty body leaves the message empty.
    EXPECT_TRUE(StorageErrorFromTransport(ServerFailure(404, "")).message.empty());
}

TEST(StorageErrorTest, ClientFailuresKeepCodeAndMessage) {
    // 200028 is a client-side code, and its text is not parsed as XML.
    const StorageError error = StorageErrorFromTransport(
        TransportError{200028, "ClientError:200028", "Timeout was reached", {}});
    EXPECT_EQ(error.code, "ClientError:200028");
    EXPECT_EQ(error.message, "Timeout was reached");
}

}  // namespace
}  // namespace CloudStorage::OSS
