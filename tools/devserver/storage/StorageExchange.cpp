/*
 * Receives and checks request bodies for the operation handlers and holds helpers they share.
 * ReceiveBody first refuses an oversized declared length or a malformed Content-MD5. ReadBody then
 * streams the body through the content reader into an IncomingBody while applying stall and reset
 * faults, and CheckContentMd5 compares the finished digest. bodyConsumed and connectionCut on the
 * exchange tell DrainBody and later steps what already happened to the body and the connection.
 */
#include "storage/StorageExchange.h"

#include <charconv>
#include <chrono>
#include <thread>

#include "common/MessageFraming.h"
#include "storage/ConnectionReset.h"
#include "storage/ContentMd5Header.h"
#include "storage/ErrorDocument.h"

namespace orlo::devserver {

void StorageExchange::Fail(int status, const std::string& code, const std::string& message,
                           const std::string& extraElements) {
    AnswerError(response, status, code, message, requestId, extraElements);
}

BodyReadResult ReadBody(StorageContext& context, StorageExchange& exchange, IncomingBody& body) {
    if (!body.IsOpen())
        return BodyReadResult::Failed;
    exchange.bodyConsumed = true;
    // Both faults for this request line are taken before reading starts; when one is absent, its
    // optional stays empty and reading goes on plainly.
    const auto resetAfter = context.faults.TakeResetAfterBytes(exchange.requestLine);
    auto stall = context.faults.TakeStall(exchange.requestLine);
    bool writeFailed = false;
    const auto receive = [&](const char* data, std::size_t length) {
        // A stall fires once, in the chunk that would carry the body past afterBytes. With
        // afterBytes 1000, 900 bytes held and a 200-byte chunk, it sleeps, and reset() keeps later
        // chunks from sleeping again.
        if (stall && body.Size() + length > stall->afterBytes) {
            std::this_thread::sleep_for(std::chrono::seconds(stall->seconds));
            stall.reset();
        }
        if (resetAfter && body.Size() + length > *resetAfter) {
            // Only the bytes up to the limit are written: with a limit of 1000, 900 held and a
            // 200-byte chunk, 100 bytes are written, the connection is reset, and false stops the
            // reader.
            const std::size_t allowed = static_cast<std::size_t>(*resetAfter - body.Size());
            body.Write(data, allowed);
            exchange.connectionCut = ResetConnectionOf(exchange.request);
            return false;
        }
        if (!body.Write(data, length)) {
            writeFailed = true;
            return false;
        }
        return true;
    };
    // With no reader, the return value of receive is not checked; a reset is seen through
    // connectionCut just below.
    if (!exchange.contentReader) {
        // httplib has already read a body that came without a reader route.
        receive(exchange.request.body.data(), exchange.request.body.size());
    } else if (!(*exchange.contentReader)(receive)) {
        if (exchange.connectionCut)
            return BodyReadResult::Cut;
        // The reader stopped with neither a reset nor a failed write, which is taken as the
        // client's side ending early.
        return writeFailed ? BodyReadResult::Failed : BodyReadResult::Cut;
    }
    if (exchange.connectionCut)
        return BodyReadResult::Cut;
    if (!body.Finish())
        return BodyReadResult::Failed;
    const std::string declared = exchange.request.get_header_value("Content-Length");
    // A body whose size, written in decimal, differs from the Content-Length text counts as a cut
    // transfer rather than a server failure.
    if (!declared.empty() && std::to_string(body.Size()) != declared)
        return BodyReadResult::Cut;
    return BodyReadResult::Complete;
}

bool ReceiveBody(StorageContext& context, StorageExchange& exchange, IncomingBody& body,
                 const std::string& failureMessage) {
    const std::string declared = exchange.request.get_header_value("Content-Length");
    std::uint64_t declaredBytes = 0;
    // The size check runs only if the whole header parses as a number, so a missing header or
    // "12x" skips it. Example: with maxObjectBytes 100, a declared "150" is refused as
    // EntityTooLarge.
    const auto [end, error] =
        std::from_chars(declared.data(), declared.data() + declared.size(), declaredBytes);
    if (error == std::errc() && end == declared.data() + declared.size() &&
        declaredBytes > context.maxObjectBytes) {
        exchange.Fail(400, "EntityTooLarge",
                      "Your proposed upload exceeds the maximum allowed size.");
        // Refused unread: reading it to keep the connection would take as long as storing it.
        exchange.bodyConsumed = true;
        CloseAfterAnswer(exchange.response);
        return false;
    }
    if (exchange.request.has_header("Content-MD5") &&
        !IsContentMd5Form(exchange.request.get_header_value("Content-MD5"))) {
        exchange.Fail(400, "InvalidDigest", "The Content-MD5 you specified is not valid.");
        return false;
    }
    // Cut answers nothing here, because the connection is gone or the body ended short. Failed is
    // answered as a server error carrying the caller's message.
    switch (ReadBody(context, exchange, body)) {
        case BodyReadResult::Cut:
            return false;
        case BodyReadResult::Failed:
            exchange.Fail(500, "InternalError", failureMessage);
            return false;
        case BodyReadResult::Complete:
            return CheckContentMd5(exchange, body.Md5());
    }
    // Reached only for a value outside the three enumerators.
    return false;
}

bool ApplyAnswerFaults(StorageContext& context, StorageExchange& exchange) {
    if (const auto stall = context.faults.TakeStall(exchange.requestLine))
        std::this_thread::sleep_for(std::chrono::seconds(stall->seconds));
    if (context.faults.TakeResetAfterBytes(exchange.requestLine))
        exchange.connectionCut = ResetConnectionOf(exchange.request);
    return !exchange.connectionCut;
}

BodyOptions BodyOptionsFor(const StorageContext& context, const StorageExchange& exchange) {
    BodyOptions options = context.bodies;
    // The digest is taken whenever the request carries Content-MD5, even when bodies normally skip
    // it, so CheckContentMd5 has something to compare.
    options.md5 = options.md5 || exchange.request.has_header("Content-MD5");
    return options;
}

bool CheckContentMd5(StorageExchange& exchange, const std::string& md5) {
    if (!exchange.request.has_header("Content-MD5"))
        return true;
    const std::string value = exchange.request.get_header_value("Content-MD5");
    // The form is tested here as well, so a call made on its own still answers a malformed header
    // as invalid rather than as a mismatch.
    if (!IsContentMd5Form(value)) {
        exchange.Fail(400, "InvalidDigest", "The Content-MD5 you specified is not valid.");
        return false;
    }
    if (!ContentMd5Matches(value, md5)) {
        exchange.Fail(400, "InvalidDigest",
                      "The Content-MD5 you specified did not match what was received.");
        return false;
    }
    return true;
}

void DrainBody(StorageExchange& exchange) {
    if (exchange.bodyConsumed || !exchange.contentReader)
        return;
    // Marked before reading so a second call does nothing; every chunk the reader delivers is
    // dropped.
    exchange.bodyConsumed = true;
    (*exchange.contentReader)([](const char*, std::size_t) { return true; });
}

std::map<std::string, std::string> UserMetaOf(const httplib::Request& request) {
    std::map<std::string, std::string> meta;
    constexpr std::string_view kPrefix = "x-oss-meta-";
    for (const auto& [name, value] : request.headers) {
        // A name no longer than the prefix cannot hold a nonempty meta name, so it is skipped.
        if (name.size() <= kPrefix.size())
            continue;
        std::string lowered;
        for (const char c : name)
            lowered += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Names are lowercased for both the prefix test and the map key. "X-OSS-Meta-Owner" and
        // "x-oss-meta-owner" therefore share the key "owner", and the later header wins; values
        // are kept exactly as sent.
        if (lowered.rfind(kPrefix, 0) == 0)
            meta[lowered.substr(kPrefix.size())] = value;
    }
    return meta;
}

}  // namespace orlo::devserver
