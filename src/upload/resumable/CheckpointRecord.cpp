/*
 * Writes and reads the JSON checkpoint record of a resumable upload and names its file. md5Sum is
 * the MD5 of the other eight members written with the same writer, so CheckpointRecordDigest of a
 * parsed record can be compared with it. Parsing accepts missing members and leaves their
 * defaults, but rejects any member of the wrong type.
 */
#include "upload/resumable/CheckpointRecord.h"

#include <memory>

#include <json/json.h>

#include "oss/utils/Utils.h"

namespace CloudStorage::OSS {
namespace {

Json::Value MembersWithoutDigest(const CheckpointRecord& record) {
    Json::Value root(Json::objectValue);
    root["opType"] = record.opType;
    root["uploadID"] = record.uploadId;
    root["filePath"] = record.filePath;
    root["bucket"] = record.bucket;
    root["key"] = record.key;
    root["mtime"] = record.mtime;
    root["size"] = Json::Int64{record.size};
    root["partSize"] = Json::Int64{record.partSize};
    return root;
}

std::string StyledText(const Json::Value& root) {
    // Default writer settings, so the text, and thus the digest, depends only on the members.
    const Json::StreamWriterBuilder defaults;
    return Json::writeString(defaults, root);
}

bool ReadText(const Json::Value& root, const char* name, std::string& target) {
    const Json::Value& member = root[name];
    // An absent member keeps the record's default and does not fail the parse.
    if (member.isNull())
        return true;
    if (!member.isString())
        return false;
    target = member.asString();
    return true;
}

bool ReadInteger(const Json::Value& root, const char* name, std::int64_t& target) {
    const Json::Value& member = root[name];
    if (member.isNull())
        return true;
    // JsonCpp calls integral doubles and integers alike "Int64"; only a written integer counts.
    const bool written = member.type() == Json::intValue || member.type() == Json::uintValue;
    if (!written || !member.isInt64())
        return false;
    target = member.asInt64();
    return true;
}

}  // namespace

std::string CheckpointRecordPath(const std::string& checkpointDirectory,
                                 const std::string& filePath, const std::string& bucket,
                                 const std::string& key) {
    // No directory gives an empty path.
    if (checkpointDirectory.empty())
        return {};
#ifdef _WIN32
    constexpr char kSeparator = '\\';
#else
    constexpr char kSeparator = '/';
#endif
    // Both halves are hex MD5s, so the name has a fixed shape whatever characters the path or key
    // hold, with one name per file path and bucket/key pair.
    return checkpointDirectory + kSeparator + ComputeContentMd5Hex(filePath) + "--" +
           ComputeContentMd5Hex("oss://" + bucket + "/" + key);
}

std::string CheckpointRecordDigest(const CheckpointRecord& record) {
    return ComputeContentMd5Hex(StyledText(MembersWithoutDigest(record)));
}

std::string CheckpointRecordText(const CheckpointRecord& record) {
    Json::Value root = MembersWithoutDigest(record);
    root["md5Sum"] = record.md5Sum;
    return StyledText(root);
}

std::optional<CheckpointRecord> ParseCheckpointRecord(const std::string& text) {
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    try {
        // A syntax error, or a top-level value that is not an object, yields no record.
        if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors) ||
            !root.isObject()) {
            return std::nullopt;
        }
    } catch (const Json::Exception&) {
        // The reader throws instead of failing for nesting beyond its stack limit.
        return std::nullopt;
    }
    CheckpointRecord record;
    // The reads stop at the first mismatched type, and any mismatch discards the whole record.
    const bool typesMatch =
        ReadText(root, "opType", record.opType) && ReadText(root, "uploadID", record.uploadId) &&
        ReadText(root, "filePath", record.filePath) && ReadText(root, "bucket", record.bucket) &&
        ReadText(root, "key", record.key) && ReadText(root, "mtime", record.mtime) &&
        ReadInteger(root, "size", record.size) && ReadInteger(root, "partSize", record.partSize) &&
        ReadText(root, "md5Sum", record.md5Sum);
    if (!typesMatch)
        return std::nullopt;
    return record;
}

}  // namespace CloudStorage::OSS
