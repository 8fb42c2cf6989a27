#include "platform/CodePage.h"

#include <iconv.h>
#include <langinfo.h>
#include <bit>
#include <cerrno>
#include <cstring>

namespace orlo::platform {
namespace {

// Owns one iconv conversion descriptor. A descriptor carries shift state, so it is never
// shared between threads: every conversion opens its own.
class IconvDescriptor {
public:
    IconvDescriptor(const char* toCode, const char* fromCode)
        : descriptor_(iconv_open(toCode, fromCode)) {}
    ~IconvDescriptor() {
        if (IsOpen())
            iconv_close(descriptor_);
    }
    IconvDescriptor(const IconvDescriptor&) = delete;
    IconvDescriptor& operator=(const IconvDescriptor&) = delete;

    bool IsOpen() const { return descriptor_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get() const { return descriptor_; }

private:
    iconv_t descriptor_;
};

constexpr const char* kUtf16Native =
    std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// The codeset of LC_CTYPE as the process has set it up; this library never changes the
// process locale itself.
const char* FileApiCodeset() {
    const char* codeset = nl_langinfo(CODESET);
    // In the C locale glibc reports plain ASCII, yet Linux file names are UTF-8 in practice;
    // converting them as ASCII would fail on every non-ASCII name.
    if (codeset == nullptr || *codeset == '\0' || std::strcmp(codeset, "ANSI_X3.4-1968") == 0)
        return "UTF-8";
    return codeset;
}

const char* CodesetOf(CodePage codePage) {
    return codePage == CodePage::Utf8 ? "UTF-8" : FileApiCodeset();
}

// Converts a whole buffer; false on invalid or incomplete input, or a character that the
// target cannot represent.
bool Convert(const IconvDescriptor& converter, const char* input, std::size_t inputSize,
             std::string& output) {
    if (!converter.IsOpen())
        return false;
    output.resize(inputSize * 2 + 16);
    char* in = const_cast<char*>(input);  // iconv's signature predates const correctness
    std::size_t inLeft = inputSize;
    std::size_t written = 0;
    bool flushing = false;
    for (;;) {
        char* out = output.data() + written;
        std::size_t outLeft = output.size() - written;
        const std::size_t result = flushing
                                       ? iconv(converter.Get(), nullptr, nullptr, &out, &outLeft)
                                       : iconv(converter.Get(), &in, &inLeft, &out, &outLeft);
        written = output.size() - outLeft;
        if (result != static_cast<std::size_t>(-1)) {
            if (flushing)
                break;
            flushing = true;  // return stateful encodings to their initial shift state
            continue;
        }
        if (errno != E2BIG)
            return false;
        output.resize(output.size() * 2);
    }
    output.resize(written);
    return true;
}

}  // namespace

std::u16string MultiByteToWide(std::string_view bytes, CodePage codePage) {
    if (bytes.empty())
        return {};
    const IconvDescriptor converter(kUtf16Native, CodesetOf(codePage));
    std::string utf16Bytes;
    if (!Convert(converter, bytes.data(), bytes.size(), utf16Bytes))
        return {};
    std::u16string text(utf16Bytes.size() / sizeof(char16_t), u'\0');
    std::memcpy(text.data(), utf16Bytes.data(), text.size() * sizeof(char16_t));
    return text;
}

std::string WideToMultiByte(std::u16string_view text, CodePage codePage) {
    if (text.empty())
        return {};
    const IconvDescriptor converter(CodesetOf(codePage), kUtf16Native);
    std::string bytes;
    if (!Convert(converter, reinterpret_cast<const char*>(text.data()),
                 text.size() * sizeof(char16_t), bytes))
        return {};
    return bytes;
}

}  // namespace orlo::platform
