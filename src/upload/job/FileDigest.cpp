#include "upload/job/FileDigest.h"

#include <vector>

#include <cryptopp/files.h>
#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/md5.h>
#include <cryptopp/simple.h>

namespace orlo::upload {
namespace {

constexpr CryptoPP::lword kPumpBytes = 4 * 1024 * 1024;
constexpr std::size_t kReadBytes = 1024 * 1024;

// A file source reads as much as its target offers to take in one piece, and a hash filter
// offers one 64-byte hash block: the file would be read 64 bytes per stream call. This filter
// offers a large piece and hands it on whole.
class LargeReads final : public CryptoPP::Bufferless<CryptoPP::Filter> {
public:
    explicit LargeReads(CryptoPP::BufferedTransformation* attachment) : space_(kReadBytes) {
        Detach(attachment);
    }

    CryptoPP::byte* CreatePutSpace(std::size_t& size) override {
        size = space_.size();
        return space_.data();
    }

    std::size_t Put2(const CryptoPP::byte* data, std::size_t length, int messageEnd,
                     bool blocking) override {
        return Output(1, data, length, messageEnd, blocking);
    }

private:
    std::vector<CryptoPP::byte> space_;
};

}  // namespace

std::string ComputeFileDigest(const std::string& filePath, std::stop_token stop) {
    std::string digest;
    try {
        CryptoPP::Weak::MD5 md5;
        CryptoPP::FileSource source(
            filePath.c_str(), false,
            new LargeReads(new CryptoPP::HashFilter(
                md5, new CryptoPP::HexEncoder(new CryptoPP::StringSink(digest), true))));
        while (!source.SourceExhausted()) {
            if (stop.stop_requested())
                return {};
            if (source.Pump(kPumpBytes) == 0 && !source.SourceExhausted())
                source.PumpAll();
        }
        source.PumpAll();
    } catch (const CryptoPP::Exception&) {
        return {};
    }
    return digest;
}

}  // namespace orlo::upload
