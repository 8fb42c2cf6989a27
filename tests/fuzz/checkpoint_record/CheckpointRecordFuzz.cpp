// Checkpoint record files as a crash, a full disk or another program may leave them: read, and
// a record that reads must be one that this build accepts again once it has written it: the
// text it writes reads back to the same text, digest and numbers (or every resume of it would
// start the upload again).
//
// Values are not compared byte for byte: text members that are not UTF-8 come back altered
// (the JSON writer escapes undecodable bytes as the code points it makes of them), and only
// upload ids matter among them, which the service makes of hex digits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "upload/resumable/CheckpointRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace CloudStorage::OSS;
    const auto record =
        ParseCheckpointRecord(std::string(reinterpret_cast<const char*>(data), size));
    if (!record)
        return 0;
    const std::string text = CheckpointRecordText(*record);
    const auto reread = ParseCheckpointRecord(text);
    if (!reread || CheckpointRecordText(*reread) != text ||
        CheckpointRecordDigest(*reread) != CheckpointRecordDigest(*record) ||
        reread->size != record->size || reread->partSize != record->partSize) {
        std::abort();
    }
    return 0;
}
