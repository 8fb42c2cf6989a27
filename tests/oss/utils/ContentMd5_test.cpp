#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>

#include "oss/utils/Utils.h"

namespace CloudStorage::OSS {
namespace {

constexpr const char* kEmptyMd5 = "D41D8CD98F00B204E9800998ECF8427E";

TEST(ContentMd5, OfStrings) {
    EXPECT_EQ(ComputeContentMd5Hex(std::string_view()), kEmptyMd5);
    EXPECT_EQ(ComputeContentMd5Hex("abc"), "900150983CD24FB0D6963F7D28E17F72");
}

std::string PatternText(std::size_t length) {
    std::string text(length, '\0');
    for (std::size_t i = 0; i < length; ++i) {
        text[i] = static_cast<char>((i * 131) ^ (i >> 9));
    }
    return text;
}

// Lengths around chunk boundaries, read from a stream parked mid-way: the digest covers the
// whole stream and the position comes back, with no end-of-file state left behind.
TEST(ContentMd5, OfStreamsCoversAllAndRestoresPosition) {
    for (std::size_t length : {0, 1, 2047, 2048, 2049, 65'536, 200'001}) {
        const std::string text = PatternText(length);
        std::istringstream stream(text);
        const auto parked = static_cast<std::streamoff>(length / 2);
        stream.seekg(parked);
        EXPECT_EQ(ComputeContentMd5Hex(stream), ComputeContentMd5Hex(std::string_view(text)))
            << "length " << length;
        EXPECT_TRUE(stream.good());
        EXPECT_EQ(static_cast<std::streamoff>(stream.tellg()), parked);
    }
}

// A buffer that cannot report its position.
class UnseekableBuffer : public std::streambuf {};

TEST(ContentMd5, StreamWithoutPositionReportsFailure) {
    UnseekableBuffer buffer;
    std::istream stream(&buffer);
    EXPECT_EQ(ComputeContentMd5Hex(stream), "");
    EXPECT_TRUE(stream.fail());
}

// A buffer that knows its position but fails to read.
class FailingBuffer : public std::streambuf {
protected:
    pos_type seekoff(off_type, std::ios::seekdir, std::ios::openmode) override { return 0; }
    pos_type seekpos(pos_type, std::ios::openmode) override { return 0; }
    int_type underflow() override { throw std::runtime_error("device error"); }
};

TEST(ContentMd5, ReadErrorIsNotADigest) {
    FailingBuffer buffer;
    std::istream stream(&buffer);
    EXPECT_EQ(ComputeContentMd5Hex(stream), "");
    EXPECT_TRUE(stream.bad());
}

}  // namespace
}  // namespace CloudStorage::OSS
