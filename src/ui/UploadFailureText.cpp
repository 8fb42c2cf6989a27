#include "ui/UploadFailureText.h"

#include <string_view>

#include "core/TextConversion.h"
#include "oss/http/CertificateCheck.h"
#include "ui/CertificateRefusalTexts.h"
#include "upload/job/JobFailureCodes.h"

namespace orlo::ui {
namespace {

constexpr char16_t kPackageFileChangedText[] = u"上传期间程序包文件被修改，请重新上传。";

// The storage client describes a refused certificate as "<what>: <host or file>[ (<reason>)]".
std::u16string SubjectOf(std::string_view message) {
    const auto colon = message.find(": ");
    if (colon == std::string_view::npos)
        return {};
    std::string_view subject = message.substr(colon + 2);
    subject = subject.substr(0, subject.find(" ("));
    return core::Utf8ToWide(std::string(subject));
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::optional<UploadFailureText> SpecificUploadFailureText(const upload::UploadFailure& failure) {
    if (failure.code == upload::kPackageFileChangedCode)
        return UploadFailureText{kPackageFileChangedText, true};
    if (!CloudStorage::OSS::IsCertificateFailureCode(failure.code))
        return std::nullopt;
    const std::u16string subject = SubjectOf(failure.message);
    if (StartsWith(failure.message, "the certificate does not match"))
        return UploadFailureText{kCertificateHostMismatchText + subject, false};
    if (StartsWith(failure.message, "the CA file"))
        return UploadFailureText{kCaFileUnreadableText + subject, false};
    return UploadFailureText{kCertificateUntrustedText + subject, false};
}

}  // namespace orlo::ui
