#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace orlo::devserver {

// One of the files an object's bytes are stored in, in order.
struct DataSegment {
    std::filesystem::path file;
    std::uint64_t size = 0;
};

// Reads an object's bytes across its segments, as if they were one file. Opens one segment at a
// time, as reads reach it. Not thread-safe: one reader per response.
class ObjectDataReader {
public:
    explicit ObjectDataReader(std::vector<DataSegment> segments);

    std::uint64_t Size() const { return starts_.back(); }
    // Up to `length` bytes from `offset`, stopping at the end of a segment; 0 past the end or
    // when a segment cannot be read.
    std::size_t Read(std::uint64_t offset, char* buffer, std::size_t length);

private:
    std::vector<DataSegment> segments_;
    std::vector<std::uint64_t> starts_;  // offset of each segment, then the total size
    std::size_t openSegment_;
    std::ifstream file_;
};

}  // namespace orlo::devserver
