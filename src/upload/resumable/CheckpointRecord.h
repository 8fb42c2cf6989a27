#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The checkpoint record of a resumable upload: a small JSON file that keeps the upload id of a
// started multipart upload so that a later run resumes it. The parts themselves are asked of the
// service. Its text and digest must stay byte-identical across builds, or every record written
// by another build is rejected and its upload starts again.
namespace CloudStorage::OSS {

inline constexpr const char* kResumableUploadOperation = "ResumableUpload";

struct CheckpointRecord {
    std::string opType;
    std::string uploadId;
    std::string filePath;
    std::string bucket;
    std::string key;
    std::string mtime;
    std::int64_t size = 0;
    std::int64_t partSize = 0;
    std::string md5Sum;

    bool operator==(const CheckpointRecord&) const = default;
};

// The record's path: directory, separator, H(file path) + "--" + H("oss://bucket/key"), where H
// is the MD5 as 32 upper-case hex digits. Empty when the directory is empty.
std::string CheckpointRecordPath(const std::string& checkpointDirectory,
                                 const std::string& filePath, const std::string& bucket,
                                 const std::string& key);

// The MD5 of the styled JSON text of the eight members other than "md5Sum".
std::string CheckpointRecordDigest(const CheckpointRecord& record);

// The file text: all nine members, styled as JsonCpp's default stream writer does.
std::string CheckpointRecordText(const CheckpointRecord& record);

// Reads a record text. Empty when the text is not a JSON object (nested too deep included) or a
// member has the wrong type; missing members read as empty text or 0. Never throws.
std::optional<CheckpointRecord> ParseCheckpointRecord(const std::string& text);

}  // namespace CloudStorage::OSS
