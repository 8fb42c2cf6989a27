/*
 * Serves the multipart-upload requests. Each handler reads its parameters from the exchange,
 * checks the upload through the object store, and writes either an XML answer or a failure into
 * the response. The handlers share the lookup by bucket, key and upload id, the optional url
 * encoding of keys, and the XML framing. Completing reads its own body under a size cap, checks
 * Content-MD5, parses the part choices and lets the store refuse or assemble the object.
 */
#include "storage/MultipartOperations.h"

#include <charconv>
#include <sstream>

#include "storage/BodyDigest.h"
#include "storage/CompleteUploadBody.h"
#include "storage/ErrorDocument.h"
#include "storage/HttpDate.h"
#include "storage/ObjectOperations.h"

namespace orlo::devserver {
namespace {

constexpr int kMaxPartNumber = 10000;
// 4 << 20 is 4194304 bytes, the cap on a CompleteMultipartUpload body.
constexpr std::size_t kMaxCompleteBodyBytes = 4 << 20;

std::string PercentEncode(const std::string& text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string encoded;
    for (const unsigned char c : text) {
        // Unreserved characters and '/' pass unchanged; every other byte becomes %XX, so a space
        // gives %20 and the UTF-8 bytes of é give %C3%A9.
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '/') {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += kDigits[c >> 4];
            encoded += kDigits[c & 0xF];
        }
    }
    return encoded;
}

// The key as the answer shows it: percent-encoded when the request asked for "url" encoding.
std::string KeyForAnswer(const httplib::Request& request, const std::string& key,
                         std::string& encodingElement) {
    // Any other value, including none, keeps the key XML-escaped and adds no EncodingType element.
    if (request.get_param_value("encoding-type") != "url")
        return XmlEscape(key);
    encodingElement = "  <EncodingType>url</EncodingType>\n";
    return PercentEncode(key);
}

std::optional<int> IntegerParam(const httplib::Request& request, const char* name) {
    if (!request.has_param(name))
        return std::nullopt;
    const std::string text = request.get_param_value(name);
    int value = 0;
    // The whole text must be a decimal int: "12" passes, while "12a", an empty value or one
    // outside the int range gives nullopt.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<ObjectStore::Upload> FindUploadOrFail(StorageContext& context,
                                                    StorageExchange& exchange) {
    auto upload = context.store.FindUpload(exchange.address.bucket,
                                           exchange.request.get_param_value("uploadId"));
    // An upload id found under another key of the same bucket also counts as missing, so parts
    // cannot reach an upload through the wrong key.
    if (!upload || upload->key != exchange.address.key) {
        exchange.Fail(404, "NoSuchUpload",
                      "The specified upload does not exist. The upload ID may be invalid, or the "
                      "upload may have been aborted or completed.");
        return std::nullopt;
    }
    return upload;
}

void AnswerXml(StorageExchange& exchange, const std::string& document) {
    exchange.response.status = 200;
    exchange.response.set_content("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + document,
                                  "application/xml");
}

}  // namespace

void InitiateMultipartUpload(StorageContext& context, StorageExchange& exchange) {
    const auto upload = context.store.InitiateUpload(
        exchange.address.bucket, exchange.address.key,
        exchange.request.get_header_value("Content-Type"), UserMetaOf(exchange.request));
    std::string encoding;
    const std::string key = KeyForAnswer(exchange.request, upload.key, encoding);
    AnswerXml(exchange, "<InitiateMultipartUploadResult>\n" + encoding + "  <Bucket>" +
                            upload.bucket + "</Bucket>\n  <Key>" + key + "</Key>\n  <UploadId>" +
                            upload.uploadId + "</UploadId>\n</InitiateMultipartUploadResult>\n");
}

void UploadPart(StorageContext& context, StorageExchange& exchange) {
    const auto partNumber = IntegerParam(exchange.request, "partNumber");
    // Checked before the upload is looked up, so a bad part number answers 400 even when the
    // upload id is unknown.
    if (!partNumber || *partNumber < 1 || *partNumber > kMaxPartNumber) {
        exchange.Fail(400, "InvalidArgument",
                      "Part number must be an integer between 1 and 10000.");
        return;
    }
    const auto upload = FindUploadOrFail(context, exchange);
    if (!upload)
        return;
    IncomingBody body(context.store.TemporaryDirectory(), BodyOptionsFor(context, exchange));
    // On false this handler returns without touching the response further.
    if (!ReceiveBody(context, exchange, body, "The part could not be stored."))
        return;
    const auto part = context.store.PutPart(*upload, *partNumber, body, exchange.now);
    // PutPart can still refuse after the lookup succeeded; that refusal is answered as a missing
    // upload too.
    if (!part) {
        exchange.Fail(404, "NoSuchUpload", "The specified upload does not exist.");
        return;
    }
    AnswerStoredBody(context, exchange, part->eTag, part->crc64);
}

void ListParts(StorageContext& context, StorageExchange& exchange) {
    const auto upload = FindUploadOrFail(context, exchange);
    if (!upload)
        return;
    // max-parts is clamped to 1..listPartsPageSize: with a page size of 1000, a request for 5000
    // lists 1000 and a request for 0 lists 1. An absent marker is 0, so the list starts at the
    // first part.
    const int marker = IntegerParam(exchange.request, "part-number-marker").value_or(0);
    const int maxParts =
        std::clamp(IntegerParam(exchange.request, "max-parts").value_or(context.listPartsPageSize),
                   1, context.listPartsPageSize);
    std::string encoding;
    const std::string key = KeyForAnswer(exchange.request, upload->key, encoding);

    std::ostringstream parts;
    int listed = 0;
    int nextMarker = marker;
    bool truncated = false;
    // Parts up to the marker are skipped. Only meeting another part after maxParts were listed
    // marks the answer truncated, so a list that ends exactly at maxParts is not truncated.
    for (const auto& part : context.store.ListParts(*upload)) {
        if (part.partNumber <= marker)
            continue;
        if (listed == maxParts) {
            truncated = true;
            break;
        }
        parts << "  <Part>\n    <PartNumber>" << part.partNumber << "</PartNumber>\n"
              << "    <LastModified>" << FormatIsoTime(part.lastModified) << "</LastModified>\n"
              << "    <ETag>&quot;" << part.eTag << "&quot;</ETag>\n"
              << "    <HashCrc64ecma>" << part.crc64 << "</HashCrc64ecma>\n"
              << "    <Size>" << part.size << "</Size>\n  </Part>\n";
        // With marker 3, parts 1..5 and max-parts 2, parts 4 and 5 are listed,
        // NextPartNumberMarker is 5 and the list is not truncated; when nothing is listed the
        // request's own marker is returned.
        nextMarker = part.partNumber;
        ++listed;
    }
    AnswerXml(exchange, "<ListPartsResult>\n" + encoding + "  <Bucket>" + upload->bucket +
                            "</Bucket>\n  <Key>" + key + "</Key>\n  <UploadId>" + upload->uploadId +
                            "</UploadId>\n  <PartNumberMarker>" + std::to_string(marker) +
                            "</PartNumberMarker>\n" + "  <NextPartNumberMarker>" +
                            std::to_string(nextMarker) + "</NextPartNumberMarker>\n  <MaxParts>" +
                            std::to_string(maxParts) + "</MaxParts>\n  <IsTruncated>" +
                            (truncated ? "true" : "false") + "</IsTruncated>\n" + parts.str() +
                            "</ListPartsResult>\n");
}

void CompleteMultipartUpload(StorageContext& context, StorageExchange& exchange) {
    const auto upload = FindUploadOrFail(context, exchange);
    if (!upload)
        return;
    std::string document;
    exchange.bodyConsumed = true;
    bool tooLarge = false;
    if (exchange.contentReader) {
        (*exchange.contentReader)([&](const char* data, std::size_t length) {
            // The reader keeps returning true past the cap, so the remaining bytes are read and
            // dropped rather than the read ending; the oversize body is then answered as
            // MalformedXML.
            if (document.size() + length > kMaxCompleteBodyBytes)
                tooLarge = true;
            if (!tooLarge)
                document.append(data, length);
            return true;
        });
    } else {
        document = exchange.request.body;
    }
    if (tooLarge) {
        exchange.Fail(400, "MalformedXML", "The XML you provided was not well-formed.");
        return;
    }
    // The Content-MD5 check covers the XML document exactly as received; on failure the handler
    // stops.
    if (!CheckContentMd5(exchange, Md5Of(document)))
        return;
    const auto choices = ParseCompleteUploadBody(document);
    if (!choices) {
        exchange.Fail(400, "MalformedXML", "The XML you provided was not well-formed.");
        return;
    }
    // The store checks the choices against minPartBytes. It either returns a refusal, whose
    // status, code and message are passed on unchanged, or the stored object.
    auto completed = context.store.Complete(*upload, *choices, context.minPartBytes, exchange.now);
    if (auto* refusal = std::get_if<ObjectStore::Refusal>(&completed)) {
        exchange.Fail(refusal->status, refusal->code, refusal->message);
        return;
    }
    const auto& object = std::get<ObjectStore::StoredObject>(completed);
    std::string encoding;
    const std::string key = KeyForAnswer(exchange.request, object.key, encoding);
    const std::string host = exchange.request.get_header_value("Host");
    AnswerXml(exchange, "<CompleteMultipartUploadResult>\n" + encoding + "  <Location>http://" +
                            XmlEscape(host) + "/" + key + "</Location>\n  <Bucket>" +
                            upload->bucket + "</Bucket>\n  <Key>" + key + "</Key>\n  <ETag>&quot;" +
                            object.eTag + "&quot;</ETag>\n</CompleteMultipartUploadResult>\n");
    exchange.response.set_header("ETag", "\"" + object.eTag + "\"");
    std::uint64_t crc64 = object.crc64;
    // The wrong-CRC fault XORs the CRC-64 in the header only, so the reported value no longer
    // matches the stored object while the ETag stays correct.
    if (context.faults.TakeWrongCrc(exchange.requestLine))
        crc64 ^= 0x5A5A5A5A5A5A5A5AULL;
    exchange.response.set_header("x-oss-hash-crc64ecma", std::to_string(crc64));
}

void AbortMultipartUpload(StorageContext& context, StorageExchange& exchange) {
    const auto upload = FindUploadOrFail(context, exchange);
    if (!upload)
        return;
    context.store.AbortUpload(*upload);
    // Abort answers 204 with no body.
    exchange.response.status = 204;
}

}  // namespace orlo::devserver
