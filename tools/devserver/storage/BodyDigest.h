#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <openssl/evp.h>

namespace orlo::devserver {

// MD5 (optional) and CRC-64 of a body fed in pieces. The CRC comes from ISA-L, so the stand-in
// checks the client's CRC code against an independent implementation, at a speed that keeps
// the stand-in's share of a loopback upload small.
class BodyDigest {
public:
    explicit BodyDigest(bool withMd5 = true);
    void Update(const char* data, std::size_t length);
    std::uint64_t Crc64() const { return crc64_; }
    std::uint64_t Size() const { return size_; }
    // 16 raw bytes, or empty without MD5; call once, at the end.
    std::string FinishMd5();

private:
    struct FreeContext {
        void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
    };
    std::unique_ptr<EVP_MD_CTX, FreeContext> md5_;
    std::uint64_t crc64_ = 0;
    std::uint64_t size_ = 0;
};

// The raw 16-byte MD5 of `bytes`.
std::string Md5Of(const std::string& bytes);
std::string UpperHex(const std::string& bytes);
std::string Base64(const std::string& bytes);

}  // namespace orlo::devserver
