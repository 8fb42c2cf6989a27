/*
 * Keeps objects and multipart uploads as files under a root folder: JSON records beside data
 * files, each record written to a temporary file and renamed over its target. Every public
 * operation that touches the files takes the one mutex, and the private helpers named ...Locked
 * expect it held. Storing renames a received body or a whole upload folder into the bucket, writes
 * the record, and only then hands the data the old record used but the new one does not to the
 * reaper, moved aside into the temporary folder first. Part records of each upload are cached in
 * parts_ after the first disk read, kept current by PutPart and dropped by Complete and
 * AbortUpload.
 */
#include "storage/ObjectStore.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "storage/BodyDigest.h"
#include "storage/Crc64Combine.h"

namespace orlo::devserver {
namespace {

namespace fs = std::filesystem;

// Keys become file names through their SHA-1 digest, so any key, including one with slashes, maps
// to a single name inside the objects folder.
std::string Sha1Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha1(), nullptr);
    return UpperHex(std::string(reinterpret_cast<const char*>(digest), length));
}

// Marks data moved aside for the reaper; the constructor deletes what still carries it at start.
constexpr const char* kDiscardedPrefix = "discarded-";

// Also names the folders moved aside for the reaper, so they do not collide with each other.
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

// An absent or non-object userMeta gives an empty map; entries whose value is not a string are
// skipped.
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
    // The temporary sits beside the target, so the rename replaces an existing record in a single
    // step.
    const fs::path temporary = target.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // The inner scope closes the stream before the rename; a failed flush leaves the target as
        // it was.
        if (!out.flush())
            return false;
    }
    std::error_code error;
    fs::rename(temporary, target, error);
    return !error;
}

// Answers null for a missing file, a parse error or a top level that is not an object.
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

// The three readers below answer an empty string or 0 when the member is absent or of another
// type.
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

// The segments are listed, relative to the objects folder, unless the object is <base>.data.
std::string ObjectJson(const ObjectStore::StoredObject& object, const fs::path& base) {
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writer.Key("key");
    // The key is written with its length, as it can be any string a client sends.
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
    // A single segment at <base>.data is an object stored whole; its record omits segments, and
    // ReadSegments rebuilds that segment from size.
    const bool whole =
        object.segments.size() == 1 && object.segments[0].file == base.string() + ".data";
    if (!whole) {
        writer.Key("segments");
        writer.StartArray();
        for (const DataSegment& segment : object.segments) {
            writer.StartObject();
            writer.Key("file");
            // Paths are relative to the objects folder and use '/', e.g.
            // <sha1>-<id>.parts/part-3.data for a part of a completed upload.
            writer.String(
                segment.file.lexically_relative(base.parent_path()).generic_string().c_str());
            writer.Key("size");
            writer.Uint64(segment.size);
            writer.EndObject();
        }
        writer.EndArray();
    }
    writer.EndObject();
    return buffer.GetString();
}

std::vector<DataSegment> ReadSegments(const rapidjson::Value& document, const fs::path& base) {
    const auto member = document.FindMember("segments");
    // No segments array means the object is stored whole in <base>.data, sized by the record's
    // size.
    if (member == document.MemberEnd() || !member->value.IsArray())
        return {{base.string() + ".data", UnsignedMember(document, "size")}};
    std::vector<DataSegment> segments;
    for (const auto& entry : member->value.GetArray()) {
        // Entries that are not objects are skipped; missing members read as an empty name or size
        // 0.
        if (entry.IsObject()) {
            segments.push_back(
                {base.parent_path() / StringMember(entry, "file"), UnsignedMember(entry, "size")});
        }
    }
    return segments;
}

// What has to go when an object no longer uses a segment: its part folder, or the file itself.
fs::path HolderOf(const DataSegment& segment) {
    const fs::path folder = segment.file.parent_path();
    // All parts of a completed upload share their .parts folder as holder, so the folder goes
    // once, as a whole; a whole object's holder is its .data file.
    return folder.extension() == ".parts" ? folder : segment.file;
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

// Absent members read as 0 or empty, so a record without partNumber files as part 0.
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

// E.g. part 7 gives "part-7", used with .data and .json.
std::string PartFileStem(int partNumber) {
    return "part-" + std::to_string(partNumber);
}

}  // namespace

ObjectStore::ObjectStore(fs::path root, const std::vector<std::string>& buckets)
    : root_(std::move(root)) {
    // create_directories does nothing for folders that exist, so a restart keeps existing buckets
    // and uploads.
    fs::create_directories(root_ / "buckets");
    for (const std::string& bucket : buckets)
        fs::create_directories(root_ / "buckets" / bucket / "objects");
    fs::create_directories(root_ / "uploads");
    fs::create_directories(TemporaryDirectory());
    // What a previous run moved aside but did not get to delete.
    std::error_code error;
    // Errors go to the error code, so an unreadable folder just ends the loop.
    for (const auto& entry : fs::directory_iterator(TemporaryDirectory(), error)) {
        if (entry.path().filename().string().rfind(kDiscardedPrefix, 0) == 0)
            reaper_.Delete(entry.path());
    }
}

fs::path ObjectStore::ObjectBase(const std::string& bucket, const std::string& key) const {
    // The base has no extension; callers append .json, .data or -<upload id>.parts.
    return root_ / "buckets" / bucket / "objects" / Sha1Hex(key);
}

fs::path ObjectStore::UploadDirectory(const std::string& uploadId) const {
    return root_ / "uploads" / uploadId;
}

bool ObjectStore::BucketExists(const std::string& bucket) const {
    // Names that are empty, "." or ".." or contain a slash could point outside the buckets folder,
    // so they count as missing.
    if (bucket.empty() || bucket == "." || bucket == ".." ||
        bucket.find('/') != std::string::npos) {
        return false;
    }
    std::error_code ignored;
    // This takes no lock, so PutObject can call it while holding mutex_.
    return fs::is_directory(root_ / "buckets" / bucket, ignored);
}

std::optional<ObjectStore::StoredObject> ObjectStore::PutObject(
    const std::string& bucket, const std::string& key, IncomingBody& body,
    const std::string& contentType, const std::map<std::string, std::string>& userMeta,
    std::int64_t now) {
    StoredObject object{.key = key,
                        .size = body.Size(),
                        .eTag = body.ETag(),
                        .crc64 = body.Crc64(),
                        .contentType = contentType,
                        .lastModified = now,
                        .userMeta = userMeta,
                        .segments = {}};
    // The record and the data path are built before the lock, since they depend only on the
    // arguments and root_.
    const fs::path base = ObjectBase(bucket, key);
    object.segments.push_back({base.string() + ".data", object.size});
    std::lock_guard lock(mutex_);
    if (!BucketExists(bucket))
        return std::nullopt;
    fs::create_directories(base.parent_path());
    // Read before the new data arrives, so RemoveReplacedData knows what the old record used.
    const auto previous = ReadObjectLocked(base);
    // Data first, record second: the record is only rewritten once its data is in place.
    if (!body.MoveTo(object.segments[0].file))
        return std::nullopt;
    if (!WriteFileAtomically(base.string() + ".json", ObjectJson(object, base)))
        return std::nullopt;
    // Replacing a whole object keeps the same holder (<base>.data) and removes nothing; replacing
    // a completed upload moves its .parts folder aside.
    RemoveReplacedData(previous, object);
    return object;
}

std::optional<ObjectStore::StoredObject> ObjectStore::FindObject(const std::string& bucket,
                                                                 const std::string& key) const {
    // ObjectBase reads only root_ and the arguments, so it runs outside the lock.
    const fs::path base = ObjectBase(bucket, key);
    std::lock_guard lock(mutex_);
    return ReadObjectLocked(base);
}

// The caller must hold mutex_; a missing or unreadable record answers null.
std::optional<ObjectStore::StoredObject> ObjectStore::ReadObjectLocked(const fs::path& base) const {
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
    object.segments = ReadSegments(*document, base);
    return object;
}

std::vector<ObjectStore::StoredObject> ObjectStore::FindObjectsByStem(
    const std::string& bucket, const std::string& keyStem, std::size_t extraCharacters) const {
    // Objects are filed by the digest of their key: a stem means a look at every record.
    std::vector<StoredObject> found;
    // Records of this bucket only; a missing bucket folder gives an error and an empty result.
    const fs::path folder = root_ / "buckets" / bucket / "objects";
    std::lock_guard lock(mutex_);
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        // Skips data files, .parts folders and .tmp leftovers of WriteFileAtomically.
        if (entry.path().extension() != ".json")
            continue;
        const fs::path base = entry.path().parent_path() / entry.path().stem();
        auto object = ReadObjectLocked(base);
        // The length must match exactly: stem "log-" with 3 extra matches "log-001" but neither
        // "log-01" nor "log-0001".
        if (object && object->key.size() == keyStem.size() + extraCharacters &&
            object->key.starts_with(keyStem)) {
            found.push_back(std::move(*object));
        }
    }
    return found;
}

void ObjectStore::RemoveReplacedData(const std::optional<StoredObject>& previous,
                                     const StoredObject& current) {
    // Nothing stored before means nothing to remove.
    if (!previous)
        return;
    std::set<fs::path> kept;
    for (const DataSegment& segment : current.segments)
        kept.insert(HolderOf(segment));
    std::set<fs::path> unused;
    for (const DataSegment& segment : previous->segments) {
        if (fs::path holder = HolderOf(segment); kept.count(holder) == 0)
            unused.insert(std::move(holder));
    }
    for (const fs::path& holder : unused) {
        // Moved aside at once, freed later: deleting a GiB takes long enough to be felt.
        const fs::path aside = TemporaryDirectory() / (kDiscardedPrefix + NewUploadId());
        std::error_code error;
        // If the rename fails, the holder stays where it is and the reaper is not told about it.
        fs::rename(holder, aside, error);
        if (!error)
            reaper_.Delete(aside);
    }
}

bool ObjectStore::DeleteObject(const std::string& bucket, const std::string& key) {
    const fs::path base = ObjectBase(bucket, key);
    std::lock_guard lock(mutex_);
    // Read under the same lock as the removal, so the segments found are the ones removed.
    const auto previous = ReadObjectLocked(base);
    std::error_code ignored;
    // The answer reflects only the record; the .data file and any .parts folder go regardless.
    const bool existed = fs::remove(base.string() + ".json", ignored);
    fs::remove(base.string() + ".data", ignored);
    // An empty current keeps nothing, so every holder of the old object is moved aside; a whole
    // object's .data is already gone, its rename fails and is passed over.
    RemoveReplacedData(previous, StoredObject{});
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
    // The folder comes before its record, since the record is written inside it.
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
    // An upload is found only through the bucket it was started in.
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
                          .eTag = body.ETag(),
                          .crc64 = body.Crc64(),
                          .lastModified = now};
    const fs::path directory = UploadDirectory(upload.uploadId);
    std::lock_guard lock(mutex_);
    std::error_code ignored;
    // A completed or aborted upload has no folder, so a late part is refused.
    if (!fs::is_directory(directory, ignored))
        return std::nullopt;
    // Sending the same part number again overwrites its data and record, and the cache below.
    if (!body.MoveTo(directory / (PartFileStem(partNumber) + ".data")))
        return std::nullopt;
    if (!WriteFileAtomically(directory / (PartFileStem(partNumber) + ".json"), PartJson(part))) {
        return std::nullopt;
    }
    // If the cache was empty, PartsLocked has just read the new record from disk and the
    // assignment repeats it.
    if (auto* known = PartsLocked(upload))
        (*known)[partNumber] = part;
    return part;
}

std::vector<ObjectStore::StoredPart> ObjectStore::ListParts(const Upload& upload) const {
    std::lock_guard lock(mutex_);
    std::vector<StoredPart> parts;
    // The map is keyed by part number, so the list comes out in ascending order.
    if (const auto* known = PartsLocked(upload)) {
        for (const auto& [number, part] : *known)
            parts.push_back(part);
    }
    return parts;
}

// The caller must hold mutex_. The pointer refers into parts_ and stays valid until that entry is
// erased by Complete or AbortUpload.
std::map<int, ObjectStore::StoredPart>* ObjectStore::PartsLocked(const Upload& upload) const {
    if (const auto known = parts_.find(upload.uploadId); known != parts_.end())
        return &known->second;
    std::map<int, StoredPart> parts;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(UploadDirectory(upload.uploadId), error)) {
        const std::string name = entry.path().filename().string();
        // Only part-<n>.json records count; data files and upload.json are skipped.
        if (name.rfind("part-", 0) != 0 || entry.path().extension() != ".json")
            continue;
        if (auto part = ReadPart(entry.path()))
            parts[part->partNumber] = *part;
    }
    // A missing folder fails the listing, so nothing is cached for an upload that does not exist.
    if (error)
        return nullptr;
    return &(parts_[upload.uploadId] = std::move(parts));
}

std::variant<ObjectStore::StoredObject, ObjectStore::Refusal> ObjectStore::Complete(
    const Upload& upload, const std::vector<PartChoice>& choices, std::uint64_t minPartBytes,
    std::int64_t now) {
    if (choices.empty()) {
        return Refusal{400, "MalformedXML", "The XML you provided was not well-formed."};
    }
    // One lock throughout, so no part changes between the checks and the move.
    std::lock_guard lock(mutex_);
    // An upload without a folder checks against no parts, so every choice is refused as
    // InvalidPart.
    static const std::map<int, StoredPart> kNoParts;
    const auto* known = PartsLocked(upload);
    const std::map<int, StoredPart>& byNumber = known ? *known : kNoParts;
    for (std::size_t i = 1; i < choices.size(); ++i) {
        // Strictly ascending, so a repeated number is refused too: 1, 3, 3 gives InvalidPartOrder.
        if (choices[i].partNumber <= choices[i - 1].partNumber) {
            return Refusal{400, "InvalidPartOrder",
                           "The list of parts was not in ascending order."};
        }
    }
    // One listing of the upload folder stands in for a look at each chosen part's data.
    const fs::path uploadDirectory = UploadDirectory(upload.uploadId);
    std::set<std::string> files;
    std::error_code listError;
    for (const auto& entry : fs::directory_iterator(uploadDirectory, listError))
        files.insert(entry.path().filename().string());
    std::vector<StoredPart> chosen;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        const auto found = byNumber.find(choices[i].partNumber);
        if (found == byNumber.end() || found->second.eTag != choices[i].eTag) {
            return Refusal{400, "InvalidPart",
                           "One or more of the specified parts could not be found or the "
                           "specified entity tag might not have matched the part's entity tag."};
        }
        // Every part but the last must reach minPartBytes; with three parts and a 5 MiB minimum,
        // the last may hold a single byte.
        if (i + 1 < choices.size() && found->second.size < minPartBytes) {
            return Refusal{400, "EntityTooSmall",
                           "Your proposed upload is smaller than the minimum allowed size."};
        }
        // A part whose record is cached but whose data file is gone is refused here.
        if (files.count(PartFileStem(found->second.partNumber) + ".data") == 0)
            return Refusal{400, "InvalidPart", "A part's data is missing."};
        chosen.push_back(found->second);
    }

    // The parts become the object's segments where they lie: the upload folder is renamed into
    // the bucket, the object's CRC-64 is combined from the parts' and its ETag is the digest of
    // the part digests with the part count, as usual. No byte is read or copied.
    const fs::path base = ObjectBase(upload.bucket, upload.key);
    // The upload id in the name keeps this folder apart from a previous object's folder, so
    // RemoveReplacedData can move the old one aside without touching the new.
    const fs::path partsDirectory = base.string() + "-" + upload.uploadId + ".parts";
    StoredObject object{.key = upload.key,
                        .size = 0,
                        .eTag = {},
                        .crc64 = 0,
                        .contentType = upload.contentType,
                        .lastModified = now,
                        .userMeta = upload.userMeta,
                        .segments = {}};
    std::string partDigests;
    for (const StoredPart& part : chosen) {
        object.crc64 = CombineCrc64(object.crc64, part.crc64, part.size);
        object.size += part.size;
        object.segments.push_back(
            {partsDirectory / (PartFileStem(part.partNumber) + ".data"), part.size});
        // Each part ETag is read two hex digits at a time into the raw digest bytes; a trailing
        // odd digit is ignored.
        for (std::size_t i = 0; i + 1 < part.eTag.size(); i += 2) {
            partDigests += static_cast<char>(std::stoi(part.eTag.substr(i, 2), nullptr, 16));
        }
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(partDigests.data(), partDigests.size(), digest, &length, EVP_md5(), nullptr);
    // The MD5 of the joined part digests, then the part count: three parts give "<hex>-3".
    object.eTag = UpperHex(std::string(reinterpret_cast<const char*>(digest), length)) + "-" +
                  std::to_string(chosen.size());

    fs::create_directories(base.parent_path());
    // Read before the rename, so the old object's data can be removed afterwards.
    const auto previous = ReadObjectLocked(base);
    std::error_code error;
    // One rename moves every part at once; the upload folder then no longer exists, so later parts
    // for it are refused.
    fs::rename(uploadDirectory, partsDirectory, error);
    if (error)
        return Refusal{500, "InternalError", "Cannot store the object."};
    if (!WriteFileAtomically(base.string() + ".json", ObjectJson(object, base))) {
        // Put the parts back, so the upload can still be completed or aborted.
        fs::rename(partsDirectory, uploadDirectory, error);
        return Refusal{500, "InternalError", "Cannot store the object."};
    }
    // Runs only after the new record is in place, so a failure above never loses the old object.
    RemoveReplacedData(previous, object);
    // The chosen parts' records stay beside their data; the rest goes: parts not chosen and the
    // upload's record.
    for (const StoredPart& part : chosen) {
        files.erase(PartFileStem(part.partNumber) + ".data");
        files.erase(PartFileStem(part.partNumber) + ".json");
    }
    // What remains in the listing is upload.json and the files of parts not chosen, now inside the
    // parts folder.
    for (const std::string& name : files) {
        std::error_code ignored;
        fs::remove(partsDirectory / name, ignored);
    }
    // Drops the cache, whose records referred to the upload folder that is gone.
    parts_.erase(upload.uploadId);
    return object;
}

bool ObjectStore::AbortUpload(const Upload& upload) {
    std::lock_guard lock(mutex_);
    parts_.erase(upload.uploadId);
    std::error_code ignored;
    // remove_all counts what it removed, so an upload without a folder answers false.
    return fs::remove_all(UploadDirectory(upload.uploadId), ignored) > 0;
}

}  // namespace orlo::devserver
