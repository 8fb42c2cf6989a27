// MD5 digests as upper-case hex, through OpenSSL's digest interface.

#include <openssl/evp.h>

#include <array>
#include <memory>
#include <vector>

#include "oss/utils/Utils.h"

namespace CloudStorage::OSS {
namespace {

struct DigestContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using DigestContext = std::unique_ptr<EVP_MD_CTX, DigestContextDeleter>;

// Larger than a page of file data so a stream digest keeps pace with a one-shot digest;
// the chunking does not change the result.
constexpr std::size_t kStreamChunkBytes = 64 * 1024;

}  // namespace

std::string ComputeContentMd5Hex(std::string_view data) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int digestLength = 0;
    if (EVP_Digest(data.data(), data.size(), digest.data(), &digestLength, EVP_md5(), nullptr) !=
        1) {
        return {};
    }
    return ToHex(digest.data(), digestLength);
}

std::string ComputeContentMd5Hex(std::istream& stream) {
    const std::istream::pos_type position = stream.tellg();
    if (position == std::istream::pos_type(-1)) {
        stream.setstate(std::ios::failbit);
        return {};
    }
    stream.seekg(0, std::ios::beg);

    const DigestContext context(EVP_MD_CTX_new());
    bool digestOk = context && EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) == 1;
    std::vector<char> chunk(kStreamChunkBytes);
    while (digestOk && stream) {
        stream.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const auto got = static_cast<std::size_t>(stream.gcount());
        digestOk = got == 0 || EVP_DigestUpdate(context.get(), chunk.data(), got) == 1;
    }
    // Only the end of the data may stop the loop; a read error must not yield a digest of
    // part of the stream.
    const bool readFailed = stream.bad();
    stream.clear();
    stream.seekg(position);

    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int digestLength = 0;
    if (readFailed) {
        stream.setstate(std::ios::badbit);
        return {};
    }
    if (!digestOk || EVP_DigestFinal_ex(context.get(), digest.data(), &digestLength) != 1) {
        return {};
    }
    return ToHex(digest.data(), digestLength);
}

}  // namespace CloudStorage::OSS
