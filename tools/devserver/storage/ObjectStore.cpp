#include "storage/ObjectStore.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "storage/BodyDigest.h"

namespace orlo::devserver {
namespace {

namespace fs = std::filesystem;

std::string Sha1Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha1(), nullptr);
    return UpperHex(std::string(reinterpret_cast<const char*>(digest), length));
}

std::string NewUploadId() {
    unsigned char bytes[16];
    RAND_bytes(bytes, sizeof bytes);
    return UpperHex(std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

void WriteMeta(Writer& writer, const std::map<std::string, std::string>& meta) {
    writer.Key("userMeta");
    writer.StartObject();
    for (const auto& [name, value] : meta) {
        writer.Key(name.c_str());
        writer.String(value.c_str());
    }
    writer.EndObject();
}

std::map<std::string, std::string> ReadMeta(const rapidjson::Value& document) {
    std::map<std::string, std::string> meta;
    const auto member = document.FindMember("userMeta");
    if (member == document.MemberEnd() || !member->value.IsObject())
        return meta;
    for (const auto& entry : member->value.GetObject()) {
        if (entry.value.IsString())
            meta[entry.name.GetString()] = entry.value.GetString();
    }
    return meta;
}

// Writes beside the target and renames, so a crash never leaves half a record.
bool WriteFileAtomically(const fs::path& target, const std::string& text) {
    const fs::path temporary = target.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush())
            return false;
    }
    std::error_code error;
    fs::rename(temporary, target, error);
    return !error;
}

std::optional<rapidjson::Document> ReadJsonFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document document;
    document.Parse(text.str().c_str());
    if (document.HasParseError() || !document.IsObject())
        return std::nullopt;
    return document;
}

std::string StringMember(const rapidjson::Value& value, const char* name) {
    const auto member = value.FindMember(name);
    return member != value.MemberEnd() && member->value.IsString() ? member->value.GetString()
                                                                   : std::string();
}

std::uint64_t UnsignedMember(const rapidjson::Value& value, const char* name) {
    const auto member = value.FindMember(name);
    return member != value.MemberEnd() && member->value.IsUint64() ? member->value.GetUint64() : 0;
}

std::int64_t SignedMember(const rapidjson::Value& value, const char* name) {
    const auto member = value.FindMember(name);
    return member != value.MemberEnd() && member->value.IsInt64() ? member->value.GetInt64() : 0;
}

std::string ObjectJson(const ObjectStore::StoredObject& object) {
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writer.Key("key");
    writer.String(object.key.c_str(), static_cast<rapidjson::SizeType>(object.key.size()));
    writer.Key("size");
    writer.Uint64(object.size);
    writer.Key("eTag");
    writer.String(object.eTag.c_str());
    writer.Key("crc64");
    writer.Uint64(object.crc64);
    writer.Key("contentType");
    writer.String(object.contentType.c_str());
    writer.Key("lastModified");
    writer.Int64(object.lastModified);
    WriteMeta(writer, object.userMeta);
    writer.EndObject();
    return buffer.GetString();
}

std::string PartJson(const ObjectStore::StoredPart& part) {
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writer.Key("partNumber");
    writer.Int(part.partNumber);
    writer.Key("size");
    writer.Uint64(part.size);
    writer.Key("eTag");
    writer.String(part.eTag.c_str());
    writer.Key("crc64");
    writer.Uint64(part.crc64);
    writer.Key("lastModified");
    writer.Int64(part.lastModified);
    writer.EndObject();
    return buffer.GetString();
}

std::string UploadJson(const ObjectStore::Upload& upload) {
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writer.Key("bucket");
    writer.String(upload.bucket.c_str());
    writer.Key("key");
    writer.String(upload.key.c_str(), static_cast<rapidjson::SizeType>(upload.key.size()));
    writer.Key("contentType");
    writer.String(upload.contentType.c_str());
    WriteMeta(writer, upload.userMeta);
    writer.EndObject();
    return buffer.GetString();
}

std::optional<ObjectStore::StoredPart> ReadPart(const fs::path& jsonPath) {
    const auto document = ReadJsonFile(jsonPath);
    if (!document)
        return std::nullopt;
    ObjectStore::StoredPart part;
    part.partNumber = static_cast<int>(SignedMember(*document, "partNumber"));
    part.size = UnsignedMember(*document, "size");
    part.eTag = StringMember(*document, "eTag");
    part.crc64 = UnsignedMember(*document, "crc64");
    part.lastModified = SignedMember(*document, "lastModified");
    return part;
}

std::string PartFileStem(int partNumber) {
    return "part-" + std::to_string(partNumber);
}

}  // namespace

ObjectStore::ObjectStore(fs::path root) : root_(std::move(root)) {
    fs::create_directories(root_ / "buckets");
    fs::create_directories(root_ / "uploads");
    fs::create_directories(TemporaryDirectory());
}

fs::path ObjectStore::ObjectBase(const std::string& bucket, const std::string& key) const {
    return root_ / "buckets" / bucket / "objects" / Sha1Hex(key);
}

fs::path ObjectStore::UploadDirectory(const std::string& uploadId) const {
    return root_ / "uploads" / uploadId;
}

bool ObjectStore::BucketExists(const std::string& bucket) const {
    std::error_code ignored;
    return fs::is_directory(root_ / "buckets" / bucket, ignored);
}

std::optional<ObjectStore::StoredObject> ObjectStore::PutObject(
    const std::string& bucket, const std::string& key, IncomingBody& body,
    const std::string& contentType, const std::map<std::string, std::string>& userMeta,
    std::int64_t now) {
    StoredObject object{.key = key,
                        .size = body.Size(),
                        .eTag = UpperHex(body.Md5()),
                        .crc64 = body.Crc64(),
                        .contentType = contentType,
                        .lastModified = now,
                        .userMeta = userMeta,
                        .dataFile = {}};
    const fs::path base = ObjectBase(bucket, key);
    std::lock_guard lock(mutex_);
    fs::create_directories(base.parent_path());
    object.dataFile = base.string() + ".data";
    if (!body.MoveTo(object.dataFile))
        return std::nullopt;
    if (!WriteFileAtomically(base.string() + ".json", ObjectJson(object)))
        return std::nullopt;
    return object;
}

std::optional<ObjectStore::StoredObject> ObjectStore::FindObject(const std::string& bucket,
                                                                 const std::string& key) const {
    const fs::path base = ObjectBase(bucket, key);
    std::lock_guard lock(mutex_);
    const auto document = ReadJsonFile(base.string() + ".json");
    if (!document)
        return std::nullopt;
    StoredObject object;
    object.key = StringMember(*document, "key");
    object.size = UnsignedMember(*document, "size");
    object.eTag = StringMember(*document, "eTag");
    object.crc64 = UnsignedMember(*document, "crc64");
    object.contentType = StringMember(*document, "contentType");
    object.lastModified = SignedMember(*document, "lastModified");
    object.userMeta = ReadMeta(*document);
    object.dataFile = base.string() + ".data";
    return object;
}

bool ObjectStore::DeleteObject(const std::string& bucket, const std::string& key) {
    const fs::path base = ObjectBase(bucket, key);
    std::lock_guard lock(mutex_);
    std::error_code ignored;
    const bool existed = fs::remove(base.string() + ".json", ignored);
    fs::remove(base.string() + ".data", ignored);
    return existed;
}

ObjectStore::Upload ObjectStore::InitiateUpload(
    const std::string& bucket, const std::string& key, const std::string& contentType,
    const std::map<std::string, std::string>& userMeta) {
    Upload upload{.uploadId = NewUploadId(),
                  .bucket = bucket,
                  .key = key,
                  .contentType = contentType,
                  .userMeta = userMeta};
    std::lock_guard lock(mutex_);
    fs::create_directories(root_ / "buckets" / bucket);
    fs::create_directories(UploadDirectory(upload.uploadId));
    WriteFileAtomically(UploadDirectory(upload.uploadId) / "upload.json", UploadJson(upload));
    return upload;
}

std::optional<ObjectStore::Upload> ObjectStore::FindUpload(const std::string& bucket,
                                                           const std::string& uploadId) const {
    // Upload ids are hex; anything else could walk out of the uploads folder.
    if (uploadId.empty() || !std::all_of(uploadId.begin(), uploadId.end(), ::isxdigit)) {
        return std::nullopt;
    }
    std::lock_guard lock(mutex_);
    const auto document = ReadJsonFile(UploadDirectory(uploadId) / "upload.json");
    if (!document || StringMember(*document, "bucket") != bucket)
        return std::nullopt;
    return Upload{.uploadId = uploadId,
                  .bucket = bucket,
                  .key = StringMember(*document, "key"),
                  .contentType = StringMember(*document, "contentType"),
                  .userMeta = ReadMeta(*document)};
}

std::optional<ObjectStore::StoredPart> ObjectStore::PutPart(const Upload& upload, int partNumber,
                                                            IncomingBody& body, std::int64_t now) {
    const StoredPart part{.partNumber = partNumber,
                          .size = body.Size(),
                          .eTag = UpperHex(body.Md5()),
                          .crc64 = body.Crc64(),
                          .lastModified = now};
    const fs::path directory = UploadDirectory(upload.uploadId);
    std::lock_guard lock(mutex_);
    std::error_code ignored;
    if (!fs::is_directory(directory, ignored))
        return std::nullopt;
    if (!body.MoveTo(directory / (PartFileStem(partNumber) + ".data")))
        return std::nullopt;
    if (!WriteFileAtomically(directory / (PartFileStem(partNumber) + ".json"), PartJson(part))) {
        return std::nullopt;
    }
    return part;
}

std::vector<ObjectStore::StoredPart> ObjectStore::ListParts(const Upload& upload) const {
    std::vector<StoredPart> parts;
    std::lock_guard lock(mutex_);
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(UploadDirectory(upload.uploadId), error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("part-", 0) != 0 || entry.path().extension() != ".json")
            continue;
        if (auto part = ReadPart(entry.path()))
            parts.push_back(*part);
    }
    std::sort(parts.begin(), parts.end(),
              [](const StoredPart& a, const StoredPart& b) { return a.partNumber < b.partNumber; });
    return parts;
}

std::variant<ObjectStore::StoredObject, ObjectStore::Refusal> ObjectStore::Complete(
    const Upload& upload, const std::vector<PartChoice>& choices, std::uint64_t minPartBytes,
    std::int64_t now) {
    if (choices.empty()) {
        return Refusal{400, "MalformedXML", "The XML you provided was not well-formed."};
    }
    const std::vector<StoredPart> stored = ListParts(upload);
    std::map<int, StoredPart> byNumber;
    for (const StoredPart& part : stored)
        byNumber[part.partNumber] = part;
    for (std::size_t i = 1; i < choices.size(); ++i) {
        if (choices[i].partNumber <= choices[i - 1].partNumber) {
            return Refusal{400, "InvalidPartOrder",
                           "The list of parts was not in ascending order."};
        }
    }
    for (std::size_t i = 0; i < choices.size(); ++i) {
        const auto found = byNumber.find(choices[i].partNumber);
        if (found == byNumber.end() || found->second.eTag != choices[i].eTag) {
            return Refusal{400, "InvalidPart",
                           "One or more of the specified parts could not be found or the "
                           "specified entity tag might not have matched the part's entity tag."};
        }
        if (i + 1 < choices.size() && found->second.size < minPartBytes) {
            return Refusal{400, "EntityTooSmall",
                           "Your proposed upload is smaller than the minimum allowed size."};
        }
    }

    // Assemble into a temporary file: the CRC-64 of the whole object is read off the bytes
    // written, the ETag is the digest of the part digests with the part count, as usual.
    IncomingBody assembled(TemporaryDirectory());
    std::string partDigests;
    std::vector<char> buffer(1 << 20);
    for (const PartChoice& choice : choices) {
        std::ifstream in(
            UploadDirectory(upload.uploadId) / (PartFileStem(choice.partNumber) + ".data"),
            std::ios::binary);
        if (!in)
            return Refusal{400, "InvalidPart", "A part's data is missing."};
        while (in) {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            const auto got = static_cast<std::size_t>(in.gcount());
            if (got > 0 && !assembled.Write(buffer.data(), got)) {
                return Refusal{500, "InternalError", "Cannot write the object."};
            }
        }
        std::string raw;
        for (std::size_t i = 0; i + 1 < choice.eTag.size(); i += 2) {
            raw += static_cast<char>(std::stoi(choice.eTag.substr(i, 2), nullptr, 16));
        }
        partDigests += raw;
    }
    if (!assembled.Finish())
        return Refusal{500, "InternalError", "Cannot write the object."};
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(partDigests.data(), partDigests.size(), digest, &length, EVP_md5(), nullptr);

    StoredObject object{
        .key = upload.key,
        .size = assembled.Size(),
        .eTag = UpperHex(std::string(reinterpret_cast<const char*>(digest), length)) + "-" +
                std::to_string(choices.size()),
        .crc64 = assembled.Crc64(),
        .contentType = upload.contentType,
        .lastModified = now,
        .userMeta = upload.userMeta,
        .dataFile = {}};
    const fs::path base = ObjectBase(upload.bucket, upload.key);
    std::lock_guard lock(mutex_);
    fs::create_directories(base.parent_path());
    object.dataFile = base.string() + ".data";
    if (!assembled.MoveTo(object.dataFile) ||
        !WriteFileAtomically(base.string() + ".json", ObjectJson(object))) {
        return Refusal{500, "InternalError", "Cannot store the object."};
    }
    std::error_code ignored;
    fs::remove_all(UploadDirectory(upload.uploadId), ignored);
    return object;
}

bool ObjectStore::AbortUpload(const Upload& upload) {
    std::lock_guard lock(mutex_);
    std::error_code ignored;
    return fs::remove_all(UploadDirectory(upload.uploadId), ignored) > 0;
}

}  // namespace orlo::devserver
