/*
 * Maps an offset in an object to one of its segment files through a table of cumulative start
 * offsets, then reads from that file. The last opened segment is kept, so sequential reads reopen
 * a file only when they cross into the next segment.
 */
#include "storage/ObjectData.h"

#include <algorithm>

namespace orlo::devserver {

ObjectDataReader::ObjectDataReader(std::vector<DataSegment> segments)
    : segments_(std::move(segments)), openSegment_(segments_.size()) {
    starts_.reserve(segments_.size() + 1);
    std::uint64_t offset = 0;
    for (const DataSegment& segment : segments_) {
        starts_.push_back(offset);
        offset += segment.size;
    }
    starts_.push_back(offset);
}

std::size_t ObjectDataReader::Read(std::uint64_t offset, char* buffer, std::size_t length) {
    if (offset >= Size() || length == 0)
        return 0;
    // The last start not after the offset; empty segments are skipped by upper_bound.
    const auto index = static_cast<std::size_t>(
        std::upper_bound(starts_.begin(), starts_.end() - 1, offset) - starts_.begin() - 1);
    if (index != openSegment_) {
        file_.close();
        file_.clear();
        file_.open(segments_[index].file, std::ios::binary);
        // segments_.size() stands for no open segment, so after a failed open the next read tries
        // opening again.
        openSegment_ = file_ ? index : segments_.size();
        if (!file_)
            return 0;
    }
    const std::uint64_t within = offset - starts_[index];
    // Reads stop at the segment's end. With segments of 10 and 20 bytes, offset 8 and length 5
    // read only bytes 8 and 9 and return 2.
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(length, segments_[index].size - within));
    file_.clear();
    file_.seekg(static_cast<std::streamoff>(within));
    file_.read(buffer, static_cast<std::streamsize>(wanted));
    return static_cast<std::size_t>(file_.gcount());
}

}  // namespace orlo::devserver
