#include "upload/job/FileDigest.h"

#include <cryptopp/files.h>
#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/md5.h>

namespace orlo::upload {
namespace {

constexpr CryptoPP::lword kBlockBytes = 4 * 1024 * 1024;

}  // namespace

std::string ComputeFileDigest(const std::string& filePath, std::stop_token stop) {
    std::string digest;
    try {
        CryptoPP::Weak::MD5 md5;
        CryptoPP::FileSource source(
            filePath.c_str(), false,
            new CryptoPP::HashFilter(
                md5, new CryptoPP::HexEncoder(new CryptoPP::StringSink(digest), true)));
        while (!source.SourceExhausted()) {
            if (stop.stop_requested())
                return {};
            if (source.Pump(kBlockBytes) == 0 && !source.SourceExhausted())
                source.PumpAll();
        }
        source.PumpAll();
    } catch (const CryptoPP::Exception&) {
        return {};
    }
    return digest;
}

}  // namespace orlo::upload
