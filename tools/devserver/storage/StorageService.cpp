/*
 * Serves the object-storage HTTP endpoints on an httplib server, along with admin routes for
 * faults and the request journal. Register installs the routes, and the catch-all PUT, POST, GET
 * and DELETE handlers all call Impl::Serve. Serve builds a StorageExchange, applies
 * connection-level faults, refuses conflicting framing and answers injected statuses, then runs
 * Authenticate and Dispatch to reach the operation handlers. Every path through Serve ends in
 * Finish, which drains an unread body, records the request in the journal and may log it. Impl
 * owns the store, keys, faults, journal and the StorageContext the handlers share.
 */
#include "storage/StorageService.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <mutex>

#include <openssl/rand.h>

#include "common/AdminAccess.h"
#include "common/MessageFraming.h"
#include "storage/AuthorizationHeader.h"
#include "storage/BodyDigest.h"
#include "storage/ConnectionReset.h"
#include "storage/ErrorDocument.h"
#include "storage/FaultInjector.h"
#include "storage/HttpDate.h"
#include "storage/KeyRing.h"
#include "storage/MultipartOperations.h"
#include "storage/ObjectOperations.h"
#include "storage/ObjectStore.h"
#include "storage/RequestJournal.h"
#include "storage/RequestSignature.h"
#include "storage/StorageExchange.h"
#include "storage/StoredPackageObjects.h"

namespace orlo::devserver {
namespace {

// A Date header more than 900 seconds (15 minutes) from the server's clock, skew included, is
// refused as RequestTimeTooSkewed.
constexpr std::int64_t kMaxClockSkewSeconds = 15 * 60;
// Worker count of the httplib task queue installed in Register.
constexpr std::size_t kServerThreads = 32;
// Requests one connection may carry, as object storage services allow (httplib's default of 5
// would have the client connect again every five parts, a cost no real service imposes).
constexpr std::size_t kRequestsPerConnection = 1000;

// Twelve random bytes, hex-encoded; each request gets a fresh id in its x-oss-request-id answer
// header.
std::string NewRequestId() {
    unsigned char bytes[12];
    RAND_bytes(bytes, sizeof bytes);
    return UpperHex(std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

// Names the connection a request came on; the next request on it comes from the same place.
std::string ConnectionOf(const httplib::Request& request) {
    // Built from remote address, remote port and local port. These stay the same for every request
    // on one keep-alive connection, which lets faults aim at the next request on it.
    return request.remote_addr + ":" + std::to_string(request.remote_port) + ">" +
           std::to_string(request.local_port);
}

// Error code for an injected status without its own body: 503 gives ServiceUnavailable, and any
// other status gives InternalError.
std::string DefaultFaultBody(int status) {
    return status == 503 ? "ServiceUnavailable" : "InternalError";
}

}  // namespace

struct StorageService::Impl {
    // Members are built in declaration order. options comes first because store, keys and context
    // read it, and store and faults precede context, which holds references to both.
    explicit Impl(StorageOptions storageOptions)
        : options(std::move(storageOptions)),
          store(options.dataDirectory / "storage", options.buckets),
          keys(options.longTermKeys, options.keys),
          context{store,
                  faults,
                  options.maxObjectBytes,
                  options.minPartBytes,
                  BodyOptions{.md5 = options.contentMd5ETags, .keepBytes = options.keepBodyBytes},
                  options.listPartsPageSize} {}

    void Serve(const httplib::Request& request, httplib::Response& response,
               const httplib::ContentReader* reader);
    bool Authenticate(StorageExchange& exchange);
    void Dispatch(StorageExchange& exchange);
    void Finish(StorageExchange& exchange);

    StorageOptions options;
    ObjectStore store;
    KeyRing keys;
    FaultInjector faults;
    RequestJournal journal;
    StorageContext context;
    // objects holds on to store, which is declared above it and so already built.
    StoredPackageObjects objects{store};
    std::mutex logMutex;
};

void StorageService::Impl::Serve(const httplib::Request& request, httplib::Response& response,
                                 const httplib::ContentReader* reader) {
    // now is the wall clock plus the configured skew; the Date answer header, token expiry and the
    // clock-skew check all use this skewed value.
    StorageExchange exchange{
        .request = request,
        .response = response,
        .contentReader = reader,
        .requestId = NewRequestId(),
        .requestLine = request.method + " " + request.target,
        .address = AddressOf(request),
        .now = static_cast<std::int64_t>(std::time(nullptr)) + faults.ClockSkewSeconds()};
    // Set before any branch, so every answer, refusals and injected failures included, carries the
    // request id and date.
    response.set_header("x-oss-request-id", exchange.requestId);
    response.set_header("Server", "orlo-devserver");
    response.set_header("Date", FormatHttpDate(exchange.now));

    const std::string connection = ConnectionOf(request);
    // A connection that the 100-continue handler noted as cut gets no answer, and Finish records
    // it with status 0.
    if (faults.TakeCutConnection(connection)) {
        // Closed while the client waited for "100 Continue".
        exchange.connectionCut = true;
        Finish(exchange);
        return;
    }
    if (faults.TakeDoomedConnection(connection)) {
        // Closed unanswered once the client has sent the whole request, on a connection it
        // took for open.
        DrainBody(exchange);
        // The body is read first so the client has finished sending before the reset. If no reset
        // happens, the request is served normally.
        exchange.connectionCut = ResetConnectionOf(request);
        if (exchange.connectionCut) {
            Finish(exchange);
            return;
        }
    }
    // Framing is checked first, then injected statuses, then authentication and dispatch, so an
    // injected status is answered without checking the signature.
    if (HasConflictingFraming(request)) {
        exchange.Fail(400, "InvalidRequest",
                      "A request body cannot be both chunked and of a declared Content-Length.");
        exchange.bodyConsumed = true;  // where it ends is in doubt: never read it
        CloseAfterAnswer(exchange.response);
    } else if (const auto fault = faults.TakeStatus(exchange.requestLine)) {
        if (fault->body) {
            response.status = fault->status;
            // An injected body is sent as given, labelled text/html unless it is empty.
            response.set_content(*fault->body, fault->body->empty() ? "" : "text/html");
        } else {
            exchange.Fail(fault->status, DefaultFaultBody(fault->status),
                          "Injected failure of the stand-in storage service.");
        }
    } else if (Authenticate(exchange)) {
        Dispatch(exchange);
    }
    // A close-after-answer fault dooms this connection, so the next request arriving on it is
    // drained and reset without an answer.
    if (!exchange.connectionCut && faults.TakeCloseAfterAnswer(exchange.requestLine))
        faults.DoomConnection(connection);
    Finish(exchange);
}

bool StorageService::Impl::Authenticate(StorageExchange& exchange) {
    const httplib::Request& request = exchange.request;
    // Checks stop at the first refusal, in this order: Authorization form, key, security token,
    // expiry, Date and skew, signature, then the key's bucket and prefix scope.
    const auto signer = ParseAuthorization(request.get_header_value("Authorization"));
    if (!signer) {
        exchange.Fail(403, "AccessDenied", "Anonymous access is forbidden for this operation.");
        return false;
    }
    const std::string& keyId = signer->accessKeyId;
    // A key the faults mark as refused is treated as unknown and gets the same InvalidAccessKeyId
    // answer.
    const auto key = faults.IsKeyRefused(keyId) ? std::nullopt : keys.Find(keyId);
    if (!key) {
        exchange.Fail(403, "InvalidAccessKeyId",
                      "The OSS Access Key Id you provided does not exist in our records.",
                      "  <OSSAccessKeyId>" + XmlEscape(keyId) + "</OSSAccessKeyId>\n");
        return false;
    }
    // A key with a security token needs an exactly matching x-oss-security-token header; a key
    // without one ignores that header.
    if (!key->securityToken.empty() &&
        request.get_header_value("x-oss-security-token") != key->securityToken) {
        exchange.Fail(403, "InvalidAccessKeyId", "The security token you provided is invalid.");
        return false;
    }
    // expiresAt 0 means the key never expires; otherwise it is refused from that second on,
    // measured on the skewed clock.
    if (key->expiresAt != 0 && exchange.now >= key->expiresAt) {
        exchange.Fail(403, "SecurityTokenExpired", "The security token you provided has expired.");
        return false;
    }
    const auto date = ParseHttpDate(request.get_header_value("Date"));
    if (!date) {
        exchange.Fail(403, "AccessDenied", "The Date header is missing or invalid.");
        return false;
    }
    // Example: now 10000 and a Date of 9000 differ by 1000 seconds, more than 900, so the request
    // is refused and both times are reported.
    if (std::abs(*date - exchange.now) > kMaxClockSkewSeconds) {
        exchange.Fail(403, "RequestTimeTooSkewed",
                      "The difference between the request time and the current time is too "
                      "large.",
                      "  <RequestTime>" + FormatIsoTime(*date) + "</RequestTime>\n  <ServerTime>" +
                          FormatIsoTime(exchange.now) + "</ServerTime>\n");
        return false;
    }
    const std::string canonical = CanonicalStringOf(request, exchange.address);
    // The signature is computed from the request as received, so a header or parameter changed
    // after signing makes it differ; the refusal carries the string to sign for comparison.
    if (!SignaturesEqual(SignText(canonical, key->accessKeySecret), signer->signature)) {
        exchange.Fail(403, "SignatureDoesNotMatch",
                      "The request signature we calculated does not match the signature you "
                      "provided. Check your key and signing method.",
                      "  <StringToSign>" + XmlEscape(canonical) + "</StringToSign>\n");
        return false;
    }
    // A temporary key works in its own bucket and under its own prefix only.
    const StorageAddress& address = exchange.address;
    // An empty bucket on the key allows any bucket, and an empty keyPrefix matches every key
    // because starts_with("") is true. Prefix "logs/" admits "logs/a" but not "data/a".
    if ((!key->bucket.empty() && address.bucket != key->bucket) ||
        !address.key.starts_with(key->keyPrefix)) {
        exchange.Fail(403, "AccessDenied",
                      "The access key you provided has no right to access this resource.");
        return false;
    }
    return true;
}

void StorageService::Impl::Dispatch(StorageExchange& exchange) {
    const httplib::Request& request = exchange.request;
    const StorageAddress& address = exchange.address;
    // Checked before routing, so every operation sees a well-formed bucket and a nonempty key in a
    // bucket that exists.
    if (!IsValidBucketName(address.bucket)) {
        exchange.Fail(400, "InvalidBucketName", "The specified bucket is not valid.");
        return;
    }
    if (address.key.empty()) {
        exchange.Fail(400, "InvalidArgument", "Bucket-level operations are not supported here.");
        return;
    }
    // Requests never make a bucket: the store has the ones it was started with.
    if (!store.BucketExists(address.bucket)) {
        exchange.Fail(404, "NoSuchBucket", "The specified bucket does not exist.");
        return;
    }
    const bool hasUploadId = request.has_param("uploadId");
    const std::string& method = request.method;
    // uploadId picks between part and whole-object operations for PUT, GET/HEAD and DELETE. POST
    // with "uploads" starts an upload, and POST with uploadId completes one.
    if (method == "PUT") {
        hasUploadId ? UploadPart(context, exchange) : PutObject(context, exchange);
    } else if (method == "POST" && request.has_param("uploads")) {
        // These three get their stall and reset faults here, before answering, and are not served
        // at all once the connection is cut.
        if (ApplyAnswerFaults(context, exchange))
            InitiateMultipartUpload(context, exchange);
    } else if (method == "POST" && hasUploadId) {
        if (ApplyAnswerFaults(context, exchange))
            CompleteMultipartUpload(context, exchange);
    } else if ((method == "GET" || method == "HEAD") && hasUploadId) {
        if (ApplyAnswerFaults(context, exchange))
            ListParts(context, exchange);
    } else if (method == "GET" || method == "HEAD") {
        GetObject(context, exchange);
    } else if (method == "DELETE") {
        hasUploadId ? AbortMultipartUpload(context, exchange) : DeleteObject(context, exchange);
    } else {
        // Any other combination ends here with 405, a POST with neither "uploads" nor uploadId
        // included.
        exchange.Fail(405, "MethodNotAllowed", "The specified method is not allowed.");
    }
}

// Draining keeps a keep-alive connection usable for its next request; a cut connection has nothing
// left to drain.
void StorageService::Impl::Finish(StorageExchange& exchange) {
    // A refusal that closes the connection leaves an unread body unread: draining a body
    // declared far too large would hold the answer until the client gave up.
    if (!exchange.connectionCut && exchange.response.get_header_value("Connection") != "close")
        DrainBody(exchange);
    // Status 0 in the journal marks a cut connection, whatever status the response object holds.
    const int status = exchange.connectionCut ? 0 : exchange.response.status;
    journal.Record({.method = exchange.request.method,
                    .target = exchange.request.target,
                    .date = exchange.request.get_header_value("Date"),
                    .authorization = exchange.request.get_header_value("Authorization"),
                    .securityToken = exchange.request.get_header_value("x-oss-security-token"),
                    .status = status});
    if (options.logRequests) {
        // Workers serve requests concurrently, so printing and flushing are serialized to keep
        // lines whole.
        std::lock_guard lock(logMutex);
        std::printf("storage %s %s -> %d\n", exchange.request.method.c_str(),
                    exchange.request.target.c_str(), status);
        std::fflush(stdout);
    }
}

StorageService::StorageService(StorageOptions options)
    : impl_(std::make_unique<Impl>(std::move(options))) {}

StorageService::~StorageService() = default;

PackageObjects& StorageService::Objects() {
    return impl_->objects;
}

void StorageService::Register(httplib::Server& server) {
    // Keep-alive connections each hold a worker; the client pool alone may keep 16 open.
    server.new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
    server.set_keep_alive_max_count(kRequestsPerConnection);
    Impl& impl = *impl_;

    // With a content reader like the catch-all POST below, which httplib would try first.
    server.Post("/_admin/faults",
                [&impl](const httplib::Request& request, httplib::Response& response,
                        const httplib::ContentReader& reader) {
                    if (!AdmitAdmin(request, response))
                        return;
                    std::string body;
                    // The whole body is collected before Configure parses it. A returned error
                    // string is sent back with 400, and success answers an empty JSON object.
                    reader([&body](const char* data, std::size_t length) {
                        body.append(data, length);
                        return true;
                    });
                    if (const auto error = impl.faults.Configure(body)) {
                        response.status = 400;
                        response.set_content(*error + "\n", "text/plain");
                        return;
                    }
                    response.set_content("{}", "application/json");
                });
    // Each admin route acts only when AdmitAdmin returns true.
    server.Delete("/_admin/faults",
                  [&impl](const httplib::Request& request, httplib::Response& response) {
                      if (AdmitAdmin(request, response))
                          impl.faults.Clear();
                  });
    // Returns the journal, oldest entry first, for tests to inspect the attempts, dates and
    // signatures received.
    server.Get("/_admin/requests",
               [&impl](const httplib::Request& request, httplib::Response& response) {
                   if (AdmitAdmin(request, response)) {
                       response.set_content(impl.journal.ToJson(), "application/json");
                   }
               });
    server.Delete("/_admin/requests",
                  [&impl](const httplib::Request& request, httplib::Response& response) {
                      if (AdmitAdmin(request, response))
                          impl.journal.Clear();
                  });
    // Counts an uploaded body's bytes and answers the count with a fresh request id, without
    // storing, authenticating or journaling the body.
    server.Put("/_sink/.*", [](const httplib::Request&, httplib::Response& response,
                               const httplib::ContentReader& reader) {
        std::uint64_t received = 0;
        reader([&received](const char*, std::size_t length) {
            received += length;
            return true;
        });
        response.set_header("x-oss-request-id", NewRequestId());
        response.set_content(std::to_string(received) + "\n", "text/plain");
    });

    // A client that asks before sending a body hears nothing on a connection closed under it.
    server.set_expect_100_continue_handler(
        [&impl](const httplib::Request& request, httplib::Response&) {
            const std::string connection = ConnectionOf(request);
            // A doomed connection is reset before the client sends its body. If the reset
            // succeeds, the connection is noted as cut so Serve answers nothing for it; every
            // other request is told to continue.
            if (impl.faults.TakeDoomedConnection(connection) && ResetConnectionOf(request))
                impl.faults.NoteCutConnection(connection);
            return 100;
        });

    // PUT and POST get the content reader so bodies can be streamed; GET and DELETE pass null,
    // which DrainBody treats as no body to read.
    const auto withBody = [&impl](const httplib::Request& request, httplib::Response& response,
                                  const httplib::ContentReader& reader) {
        impl.Serve(request, response, &reader);
    };
    const auto withoutBody = [&impl](const httplib::Request& request, httplib::Response& response) {
        impl.Serve(request, response, nullptr);
    };
    server.set_logger(&EndMarkedConnection);
    // The catch-alls are registered after the admin and sink routes, so those more specific
    // patterns match first. httplib also serves HEAD through the GET handlers, which is how
    // Dispatch sees HEAD.
    server.Put(".*", withBody);
    server.Post(".*", withBody);
    server.Get(".*", withoutBody);
    server.Delete(".*", withoutBody);
}

}  // namespace orlo::devserver
