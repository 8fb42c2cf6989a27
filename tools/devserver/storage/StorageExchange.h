#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <httplib.h>

#include "storage/FaultInjector.h"
#include "storage/IncomingBody.h"
#include "storage/ObjectStore.h"
#include "storage/StorageAddress.h"

namespace orlo::devserver {

// What every operation handler works with: the store, the faults and the limits.
struct StorageContext {
    ObjectStore& store;
    FaultInjector& faults;
    std::uint64_t maxObjectBytes;
    std::uint64_t minPartBytes;
    BodyOptions bodies;
    // Most parts one ListParts answer holds (and its default).
    int listPartsPageSize = 1000;
};

// One request and its answer while it is being served.
struct StorageExchange {
    const httplib::Request& request;
    httplib::Response& response;
    const httplib::ContentReader* contentReader;  // null for requests without a body
    std::string requestId;
    std::string requestLine;  // "METHOD target", what faults match against
    StorageAddress address;
    bool bodyConsumed = false;
    bool connectionCut = false;

    // The server's clock, skewed when a fault says so.
    std::int64_t now = 0;

    void Fail(int status, const std::string& code, const std::string& message,
              const std::string& extraElements = {});
};

enum class BodyReadResult { Complete, Cut, Failed };

// Streams the request body into `body`, applying stall and reset faults on the way.
BodyReadResult ReadBody(StorageContext& context, StorageExchange& exchange, IncomingBody& body);
// Receives the body the way every upload does: a declared length above what the store takes, or
// a malformed "Content-MD5", is refused before a byte is stored, faults apply while reading, a
// body that differs from its "Content-MD5" is refused, and failures are answered here. True
// when the whole body is in `body`.
bool ReceiveBody(StorageContext& context, StorageExchange& exchange, IncomingBody& body,
                 const std::string& failureMessage);
// The stall and reset faults of a request whose body is not stored, before it is answered: false
// when the connection was cut and the request must not be served.
bool ApplyAnswerFaults(StorageContext& context, StorageExchange& exchange);
// The way to take in this request's body: with its MD5 when the request names one.
BodyOptions BodyOptionsFor(const StorageContext& context, const StorageExchange& exchange);
// A "Content-MD5" header, when the request has one, must be the Base64 of the body's raw MD5
// `md5`; otherwise the request is answered InvalidDigest and this returns false.
bool CheckContentMd5(StorageExchange& exchange, const std::string& md5);
// Reads and drops an unread body so the connection stays usable for the next request.
void DrainBody(StorageExchange& exchange);

// "x-oss-meta-*" headers by their name without the prefix.
std::map<std::string, std::string> UserMetaOf(const httplib::Request& request);

}  // namespace orlo::devserver
