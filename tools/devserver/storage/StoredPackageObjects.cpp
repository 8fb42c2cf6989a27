/*
 * Answers the platform's questions about package files from the object store: which stored object
 * under a key stem is newest, and the MD5 of an object's stored bytes as upper-case hex. Hashing
 * reads the object's segments in 1 MiB steps and can be cancelled.
 */
#include "storage/StoredPackageObjects.h"

#include <vector>

#include "storage/BodyDigest.h"
#include "storage/ObjectData.h"

namespace orlo::devserver {

std::optional<PackageObject> StoredPackageObjects::FindPackageObject(const std::string& bucket,
                                                                     const std::string& keyStem) {
    std::optional<PackageObject> newest;
    std::int64_t newestTime = 0;
    for (const auto& object : store_.FindObjectsByStem(bucket, keyStem, 4)) {
        // Using >= lets an object with the same time as the current pick replace it, so ties go to
        // the last one the store returns.
        if (!newest || object.lastModified >= newestTime) {
            newest = PackageObject{object.key, object.size};
            newestTime = object.lastModified;
        }
    }
    return newest;
}

std::optional<std::string> StoredPackageObjects::ContentMd5Hex(const std::string& bucket,
                                                               const std::string& key,
                                                               std::stop_token stop) {
    const auto object = store_.FindObject(bucket, key);
    if (!object)
        return std::nullopt;
    ObjectDataReader reader(object->segments);
    BodyDigest digest(true);
    std::vector<char> buffer(1 << 20);
    std::uint64_t offset = 0;
    // Gives no digest if a stop is requested or a read comes back empty before the recorded size
    // is reached, so a partial hash is never returned.
    while (offset < object->size) {
        if (stop.stop_requested())
            return std::nullopt;
        const std::size_t got = reader.Read(offset, buffer.data(), buffer.size());
        if (got == 0)
            return std::nullopt;
        digest.Update(buffer.data(), got);
        offset += got;
    }
    return UpperHex(digest.FinishMd5());
}

}  // namespace orlo::devserver
