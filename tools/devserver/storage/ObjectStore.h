#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "common/PlatformBucket.h"
#include "storage/DataReaper.h"
#include "storage/IncomingBody.h"
#include "storage/ObjectData.h"

namespace orlo::devserver {

// Objects and multipart uploads as files under <data>/storage, so they survive a restart:
//   buckets/<bucket>/objects/<sha1 of key>.json (key, size, ETag, CRC-64, type, segments)
//   buckets/<bucket>/objects/<sha1 of key>.data: the bytes of an object stored whole
//   buckets/<bucket>/objects/<sha1 of key>-<upload id>.parts/: the chosen part files and
//     records of a completed upload, which stay where they are; the data files are read in
//     turn as the object's bytes
//   uploads/<upload id>/upload.json, part-<n>.data and part-<n>.json
// Bodies arrive in temporary files and are renamed into place, so storing never copies bytes.
// Thread-safe. A download that overlaps the replacement of its object may end early.
class ObjectStore {
public:
    struct StoredObject {
        std::string key;
        std::uint64_t size = 0;
        std::string eTag;  // without quotes
        std::uint64_t crc64 = 0;
        std::string contentType;
        std::int64_t lastModified = 0;
        std::map<std::string, std::string> userMeta;
        std::vector<DataSegment> segments;  // the bytes, in order
    };
    struct Upload {
        std::string uploadId;
        std::string bucket;
        std::string key;
        std::string contentType;
        std::map<std::string, std::string> userMeta;
    };
    struct StoredPart {
        int partNumber = 0;
        std::uint64_t size = 0;
        std::string eTag;
        std::uint64_t crc64 = 0;
        std::int64_t lastModified = 0;
    };
    struct PartChoice {
        int partNumber = 0;
        std::string eTag;
    };
    // A failure as the service's error code and message.
    struct Refusal {
        int status = 400;
        std::string code;
        std::string message;
    };

    // Makes the buckets that do not exist yet; nothing else ever makes one.
    explicit ObjectStore(std::filesystem::path root,
                         const std::vector<std::string>& buckets = {kPlatformBucket});

    std::filesystem::path TemporaryDirectory() const { return root_ / "tmp"; }
    bool BucketExists(const std::string& bucket) const;

    // Null when the bucket does not exist or the object cannot be stored.
    std::optional<StoredObject> PutObject(const std::string& bucket, const std::string& key,
                                          IncomingBody& body, const std::string& contentType,
                                          const std::map<std::string, std::string>& userMeta,
                                          std::int64_t now);
    std::optional<StoredObject> FindObject(const std::string& bucket, const std::string& key) const;
    // The objects of `bucket` whose keys are `keyStem` and `extraCharacters` more.
    std::vector<StoredObject> FindObjectsByStem(const std::string& bucket,
                                                const std::string& keyStem,
                                                std::size_t extraCharacters) const;
    bool DeleteObject(const std::string& bucket, const std::string& key);

    Upload InitiateUpload(const std::string& bucket, const std::string& key,
                          const std::string& contentType,
                          const std::map<std::string, std::string>& userMeta);
    std::optional<Upload> FindUpload(const std::string& bucket, const std::string& uploadId) const;
    std::optional<StoredPart> PutPart(const Upload& upload, int partNumber, IncomingBody& body,
                                      std::int64_t now);
    std::vector<StoredPart> ListParts(const Upload& upload) const;
    // Checks the choice against the stored parts (order, ETags, minimum size of all but the
    // last), then makes the chosen parts the object's segments and removes the upload.
    std::variant<StoredObject, Refusal> Complete(const Upload& upload,
                                                 const std::vector<PartChoice>& parts,
                                                 std::uint64_t minPartBytes, std::int64_t now);
    bool AbortUpload(const Upload& upload);

private:
    std::filesystem::path ObjectBase(const std::string& bucket, const std::string& key) const;
    std::filesystem::path UploadDirectory(const std::string& uploadId) const;
    // The upload's part records, read from disk the first time after a start; null when the
    // upload has no folder.
    std::map<int, StoredPart>* PartsLocked(const Upload& upload) const;
    std::optional<StoredObject> ReadObjectLocked(const std::filesystem::path& base) const;
    // Removes what `previous` stored that `current` no longer refers to.
    void RemoveReplacedData(const std::optional<StoredObject>& previous,
                            const StoredObject& current);

    std::filesystem::path root_;
    mutable std::mutex mutex_;
    // Part records by upload id, kept beside their files so that completing a large upload
    // does not read a file per part. Guarded by mutex_.
    mutable std::map<std::string, std::map<int, StoredPart>> parts_;
    std::uint64_t discarded_ = 0;  // names data moved aside for the reaper; guarded by mutex_
    DataReaper reaper_;            // last: finishes its deletions before the rest goes
};

}  // namespace orlo::devserver
