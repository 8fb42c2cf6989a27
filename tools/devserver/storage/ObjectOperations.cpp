/*
 * Serves single-object requests (store, read and delete) of a storage service from an ObjectStore,
 * and puts faults into those answers when the fault registry asks for one. PutObject receives the
 * body into a temporary file, hands it to the store and answers with its ETag and CRC-64 through
 * AnswerStoredBody. GetObject streams the object's segments through an httplib content provider,
 * which can stall once or cut the connection at a byte offset. Each fault is looked up by the
 * exchange's request line.
 */
#include "storage/ObjectOperations.h"

#include <chrono>
#include <memory>
#include <thread>

#include "storage/ConnectionReset.h"
#include "storage/HttpDate.h"
#include "storage/ObjectData.h"

namespace orlo::devserver {
namespace {}  // namespace

void AnswerStoredBody(StorageContext& context, StorageExchange& exchange, const std::string& eTag,
                      std::uint64_t crc64) {
    // When a wrong-CRC fault is due for this request line, every bit flipped by the mask makes the
    // header disagree with the bytes, so a client that checks the CRC sees a mismatch while the
    // ETag stays right.
    if (context.faults.TakeWrongCrc(exchange.requestLine))
        crc64 ^= 0x5A5A5A5A5A5A5A5AULL;
    exchange.response.status = 200;
    exchange.response.set_header("ETag", "\"" + eTag + "\"");
    exchange.response.set_header("x-oss-hash-crc64ecma", std::to_string(crc64));
}

void PutObject(StorageContext& context, StorageExchange& exchange) {
    // The body lands in the store's temporary folder, so the store can later rename it into place
    // rather than copy it.
    IncomingBody body(context.store.TemporaryDirectory(), BodyOptionsFor(context, exchange));
    // ReceiveBody is given the message to use if the body cannot be stored; on false this function
    // does nothing more with the exchange.
    if (!ReceiveBody(context, exchange, body, "The body could not be stored."))
        return;
    // Content-Type is stored as sent, possibly empty; GetObject later replaces an empty type with
    // application/octet-stream.
    const auto stored = context.store.PutObject(exchange.address.bucket, exchange.address.key, body,
                                                exchange.request.get_header_value("Content-Type"),
                                                UserMetaOf(exchange.request), exchange.now);
    if (!stored) {
        exchange.Fail(500, "InternalError", "The object could not be stored.");
        return;
    }
    AnswerStoredBody(context, exchange, stored->eTag, stored->crc64);
}

void GetObject(StorageContext& context, StorageExchange& exchange) {
    // The bucket is checked first so that a missing bucket answers NoSuchBucket and not NoSuchKey.
    if (!context.store.BucketExists(exchange.address.bucket)) {
        exchange.Fail(404, "NoSuchBucket", "The specified bucket does not exist.");
        return;
    }
    const auto object = context.store.FindObject(exchange.address.bucket, exchange.address.key);
    if (!object) {
        exchange.Fail(404, "NoSuchKey", "The specified key does not exist.");
        return;
    }
    httplib::Response& response = exchange.response;
    response.status = 200;
    response.set_header("ETag", "\"" + object->eTag + "\"");
    std::uint64_t crc64 = object->crc64;
    if (context.faults.TakeWrongCrc(exchange.requestLine))
        crc64 ^= 0x5A5A5A5A5A5A5A5AULL;
    response.set_header("x-oss-hash-crc64ecma", std::to_string(crc64));
    response.set_header("Last-Modified", FormatHttpDate(object->lastModified));
    for (const auto& [name, value] : object->userMeta) {
        response.set_header("x-oss-meta-" + name, value);
    }
    // Shared by the provider's copies, so every call reads from the same reader over the object's
    // segments.
    const auto data = std::make_shared<ObjectDataReader>(object->segments);
    const auto resetAfter = context.faults.TakeResetAfterBytes(exchange.requestLine);
    auto stall = context.faults.TakeStall(exchange.requestLine);
    const httplib::Request* request = &exchange.request;
    // httplib calls the provider repeatedly with growing offsets until the declared size is sent
    // or it returns false; the lambda is mutable so that clearing the stall persists between
    // calls.
    response.set_content_provider(
        static_cast<std::size_t>(object->size),
        object->contentType.empty() ? "application/octet-stream" : object->contentType,
        [data, resetAfter, stall, request](std::size_t offset, std::size_t length,
                                           httplib::DataSink& sink) mutable {
            // Sleeps once, on the first call whose chunk would reach past afterBytes; resetting
            // the optional keeps later calls from sleeping again.
            if (stall && offset + length > stall->afterBytes) {
                std::this_thread::sleep_for(std::chrono::seconds(stall->seconds));
                stall.reset();
            }
            // Chunks are cut so that one ends exactly at resetAfter; the next call then has offset
            // equal to it and drops the connection. With resetAfter 100000: offsets 0 (65536
            // bytes), 65536 (34464 bytes), then 100000 resets.
            if (resetAfter && offset >= *resetAfter) {
                ResetConnectionOf(*request);
                return false;
            }
            std::size_t chunk = std::min<std::size_t>(length, 64 * 1024);
            if (resetAfter)
                chunk = std::min<std::size_t>(chunk, *resetAfter - offset);
            std::vector<char> buffer(chunk);
            const std::size_t got = data->Read(offset, buffer.data(), chunk);
            // A read of zero bytes ends the stream, as does a failed write to the sink.
            return got > 0 && sink.write(buffer.data(), got);
        });
}

// Answers 204 whether or not the object existed; the store's result is not used.
void DeleteObject(StorageContext& context, StorageExchange& exchange) {
    context.store.DeleteObject(exchange.address.bucket, exchange.address.key);
    exchange.response.status = 204;
}

}  // namespace orlo::devserver
