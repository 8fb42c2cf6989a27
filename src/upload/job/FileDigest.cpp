#include "upload/job/FileDigest.h"

#include <memory>
#include <vector>

#include <openssl/evp.h>

#include "crc64/Crc64.h"
#include "oss/utils/Utils.h"
#include "platform/SequentialFile.h"

namespace orlo::upload {
namespace {

// Each piece is hashed (and folded into the CRC-64) while it is still in the CPU's cache: the
// kernel's copy into it and both passes over it stay within the core's own caches, where a
// larger piece would be fetched from memory once per pass. Pieces of 256 KiB are also large
// enough that the calls into the kernel cost little, and a stop is noticed within one.
constexpr std::size_t kPieceBytes = 256 * 1024;

struct FreeDigestContext {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

std::optional<FileFingerprint> ReadFile(const std::string& filePath, std::stop_token stop,
                                        bool crc64) {
    platform::SequentialFile file;
    if (!file.Open(filePath))
        return std::nullopt;
    const std::unique_ptr<EVP_MD_CTX, FreeDigestContext> md5(EVP_MD_CTX_new());
    if (!md5 || EVP_DigestInit_ex(md5.get(), EVP_md5(), nullptr) != 1)
        return std::nullopt;

    FileFingerprint fingerprint;
    std::vector<unsigned char> piece(kPieceBytes);
    for (;;) {
        if (stop.stop_requested())
            return std::nullopt;
        const std::optional<std::size_t> count = file.Read(piece.data(), piece.size());
        if (!count)
            return std::nullopt;
        if (*count == 0)
            break;
        if (EVP_DigestUpdate(md5.get(), piece.data(), *count) != 1)
            return std::nullopt;
        if (crc64)
            fingerprint.crc64 = crc64::Crc64Update(fingerprint.crc64, piece.data(), *count);
        fingerprint.size += *count;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (EVP_DigestFinal_ex(md5.get(), digest, &digestLength) != 1)
        return std::nullopt;
    fingerprint.md5 = CloudStorage::OSS::ToHex(digest, digestLength);
    return fingerprint;
}

}  // namespace

std::string ComputeFileDigest(const std::string& filePath, std::stop_token stop) {
    std::optional<FileFingerprint> fingerprint = ReadFile(filePath, stop, false);
    return fingerprint ? std::move(fingerprint->md5) : std::string();
}

std::optional<FileFingerprint> ComputeFileFingerprint(const std::string& filePath,
                                                      std::stop_token stop) {
    return ReadFile(filePath, stop, true);
}

}  // namespace orlo::upload
