#include "upload/job/FileDigest.h"

#include <vector>

#include <cryptopp/files.h>
#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/md5.h>
#include <cryptopp/simple.h>

#include "crc64/Crc64.h"

namespace orlo::upload {
namespace {

constexpr CryptoPP::lword kPumpBytes = 4 * 1024 * 1024;
constexpr std::size_t kReadBytes = 1024 * 1024;

// A file source reads as much as its target offers to take in one piece, and a hash filter
// offers one 64-byte hash block: the file would be read 64 bytes per stream call. This filter
// offers a large piece and hands it on whole, counting the bytes and, when asked, folding them
// into a CRC-64 on the way.
class LargeReads final : public CryptoPP::Bufferless<CryptoPP::Filter> {
public:
    LargeReads(CryptoPP::BufferedTransformation* attachment, bool crc64)
        : space_(kReadBytes), crc64_(crc64) {
        Detach(attachment);
    }

    CryptoPP::byte* CreatePutSpace(std::size_t& size) override {
        size = space_.size();
        return space_.data();
    }

    std::size_t Put2(const CryptoPP::byte* data, std::size_t length, int messageEnd,
                     bool blocking) override {
        if (crc64_)
            crc_ = crc64::Crc64Update(crc_, data, length);
        size_ += length;
        return Output(1, data, length, messageEnd, blocking);
    }

    std::uint64_t Crc64() const { return crc_; }
    std::uint64_t Size() const { return size_; }

private:
    std::vector<CryptoPP::byte> space_;
    const bool crc64_;
    std::uint64_t crc_ = 0;
    std::uint64_t size_ = 0;
};

std::optional<FileFingerprint> ReadFile(const std::string& filePath, std::stop_token stop,
                                        bool crc64) {
    FileFingerprint fingerprint;
    try {
        CryptoPP::Weak::MD5 md5;
        // The source owns the chain; `reads` stays valid as long as the source.
        auto* reads = new LargeReads(
            new CryptoPP::HashFilter(
                md5, new CryptoPP::HexEncoder(new CryptoPP::StringSink(fingerprint.md5), true)),
            crc64);
        CryptoPP::FileSource source(filePath.c_str(), false, reads);
        while (!source.SourceExhausted()) {
            if (stop.stop_requested())
                return std::nullopt;
            if (source.Pump(kPumpBytes) == 0 && !source.SourceExhausted())
                source.PumpAll();
        }
        source.PumpAll();
        fingerprint.crc64 = reads->Crc64();
        fingerprint.size = reads->Size();
    } catch (const CryptoPP::Exception&) {
        return std::nullopt;
    }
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
