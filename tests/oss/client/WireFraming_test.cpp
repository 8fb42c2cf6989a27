// The client's storage requests as they leave it, captured on a raw loopback socket: their
// framing is what the storage service insists on, whatever libcurl would choose by itself.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "LoopbackListener.h"
#include "oss/client/StorageClient.h"
#include "support/StorageTestServer.h"

namespace CloudStorage::OSS {
namespace {

using orlo::testing::LoopbackListener;
using orlo::testing::StreamOf;

// Upload id the fake server returns when an upload is initiated; each later multipart request must
// carry it in its query, as the expected request lines check.
constexpr const char* kUploadId = "0123456789ABCDEF";

// Answers with a Content-Length that matches the body and with Connection: close, so the client
// reads exactly the body and opens a fresh connection for each request.
std::string Answer(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nETag: \"E\"\r\nContent-Type: application/xml\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// A well-formed answer for whichever operation `request` is.
std::string AnswerTo(const std::string& request) {
    // Initiate and Complete are both POSTs. Initiate is recognised by "?uploads" followed by the
    // space that ends the request target, so this test must come before the general POST branch.
    if (request.starts_with("POST") && request.find("?uploads ") != std::string::npos) {
        return Answer(std::string("<InitiateMultipartUploadResult><UploadId>") + kUploadId +
                      "</UploadId></InitiateMultipartUploadResult>");
    }
    // In this test the only GET sent is ListParts.
    if (request.starts_with("GET"))
        return Answer("<ListPartsResult><IsTruncated>false</IsTruncated></ListPartsResult>");
    if (request.starts_with("POST"))
        return Answer(
            "<CompleteMultipartUploadResult><ETag>E</ETag></CompleteMultipartUploadResult>");
    // The PUTs for the object and the part need no body; the ETag header that Answer adds is all
    // they read.
    return Answer("");
}

// One request, head and Content-Length body; a client that waits for "100 Continue" gets it.
std::string ReadRequest(int socket) {
    std::string request;
    char buffer[4096];
    bool continued = false;
    for (;;) {
        // The interim 100 Continue is sent only once, and only after the whole head has arrived
        // with the Expect header inside it; a client waiting for it would otherwise stall until
        // its own time-out.
        const auto headEnd = request.find("\r\n\r\n");
        if (headEnd != std::string::npos && !continued &&
            request.find("\r\nExpect: 100-continue\r\n") < headEnd) {
            LoopbackListener::Send(socket, "HTTP/1.1 100 Continue\r\n\r\n");
            continued = true;
        }
        // Checked before every recv, so a request that is already complete returns without
        // blocking on a socket the client will not write to again.
        if (LoopbackListener::HoldsWholeRequest(request))
            return request;
        const ssize_t received = ::recv(socket, buffer, sizeof buffer, 0);
        // A closed or failed socket returns whatever arrived, so the assertions report a partial
        // request instead of the test hanging.
        if (received <= 0)
            return request;
        request.append(buffer, static_cast<std::size_t>(received));
    }
}

// The head keeps the last header's CRLF but drops the blank line, so the body starts at head size
// + 2: for "A\r\nB\r\n\r\nX", find gives 4, the head is "A\r\nB\r\n" (6 bytes) and the body starts
// at 8.
std::string Head(const std::string& request) {
    return request.substr(0, request.find("\r\n\r\n") + 2);
}

TEST(WireFramingTest, RequestsAreFramedByTheirContentLengthAlone) {
    std::mutex mutex;
    std::vector<std::string> requests;
    // The handler may run on another thread for each connection, so appends to the shared vector
    // are locked.
    LoopbackListener server([&](int socket, int) {
        const std::string request = ReadRequest(socket);
        {
            std::lock_guard lock(mutex);
            requests.push_back(request);
        }
        LoopbackListener::Send(socket, AnswerTo(request));
    });
    // An address endpoint: the bucket travels as the first path segment.
    const StorageClient client(server.Url(), "key-id", "key-secret");
    const std::string bucket = "bucket-qv-game";
    const std::string key = "1001/app/a.zip";
    // 200 * 1024 = 204800 bytes, the Content-Length the UploadPart entry expects.
    const std::string part(200 * 1024, 'p');

    ASSERT_TRUE(client.PutObject(PutObjectRequest(bucket, key, StreamOf("hello"))));
    ASSERT_TRUE(client.InitiateMultipartUpload(InitiateMultipartUploadRequest(bucket, key)));
    UploadPartRequest uploadPart(bucket, key, 1, kUploadId, StreamOf(part));
    uploadPart.SetContentLength(static_cast<std::int64_t>(part.size()));
    ASSERT_TRUE(client.UploadPart(uploadPart));
    ListPartsRequest listParts(bucket, key, kUploadId);
    // An explicit marker of 0 is what puts part-number-marker=0 into the expected query.
    listParts.SetPartNumberMarker(0);
    ASSERT_TRUE(client.ListParts(listParts));
    const CompleteMultipartUploadRequest complete(bucket, key, {{1, 204800, 0, "", "E"}},
                                                  kUploadId);
    ASSERT_TRUE(client.CompleteMultipartUpload(complete));

    std::lock_guard lock(mutex);
    // One request per operation, recorded in the order the client sent them.
    ASSERT_EQ(requests.size(), 5u);
    const struct {
        const char* requestLine;
        // A null length means the expected value is taken from the body that actually arrived, as
        // for Complete's XML.
        const char* contentLength;
        bool contentType;  // whether a "Content-Type" is sent at all
    } expected[] = {
        {"PUT /bucket-qv-game/1001%2Fapp%2Fa.zip HTTP/1.1", "5", true},
        {"POST /bucket-qv-game/1001%2Fapp%2Fa.zip?uploads HTTP/1.1", "0", true},
        {"PUT /bucket-qv-game/1001%2Fapp%2Fa.zip?partNumber=1&uploadId=0123456789ABCDEF HTTP/1.1",
         "204800", false},
        {"GET /bucket-qv-game/1001%2Fapp%2Fa.zip?part-number-marker=0&uploadId=0123456789ABCDEF "
         "HTTP/1.1",
         "0", true},
        {"POST /bucket-qv-game/1001%2Fapp%2Fa.zip?uploadId=0123456789ABCDEF HTTP/1.1", nullptr,
         true},
    };
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const std::string head = Head(requests[i]);
        EXPECT_TRUE(head.starts_with(std::string(expected[i].requestLine) + "\r\n")) << head;
        EXPECT_EQ(head.find("Transfer-Encoding"), std::string::npos) << head;
        EXPECT_EQ(head.find("chunked"), std::string::npos) << head;
        const std::string body = requests[i].substr(head.size() + 2);
        const char* length = expected[i].contentLength;
        // For Complete, the declared length must equal the number of body bytes that reached the
        // server.
        const std::string declared = length ? length : std::to_string(body.size());
        EXPECT_NE(head.find("\r\nContent-Length: " + declared + "\r\n"), std::string::npos) << head;
        EXPECT_EQ(head.find("\r\nContent-Type:") != std::string::npos, expected[i].contentType)
            << head;
    }
    // The XML's closing tags arrive last, so the whole document fits within the declared length.
    EXPECT_TRUE(requests[4].ends_with("</Part></CompleteMultipartUpload>")) << requests[4];
}

}  // namespace
}  // namespace CloudStorage::OSS
