/*
 * Picks a specific text for an upload failure. A changed package file is recognised by its own
 * code. Otherwise the text is whatever certificate refusal CertificateFailureOfError reads from
 * the code and message, with the refused host or CA file appended. Certificate texts are marked as
 * not helped by a retry.
 */
#include "ui/UploadFailureText.h"

#include "core/TextConversion.h"
#include "oss/http/CertificateCheck.h"
#include "ui/CertificateRefusalTexts.h"
#include "upload/job/JobFailureCodes.h"

namespace orlo::ui {
namespace {

constexpr char16_t kPackageFileChangedText[] = u"上传期间程序包文件被修改，请重新上传。";

}  // namespace

std::optional<UploadFailureText> SpecificUploadFailureText(const upload::UploadFailure& failure) {
    using Kind = CloudStorage::OSS::CertificateFailure::Kind;
    // This is checked before the certificate parse, and its retry flag is true.
    if (failure.code == upload::kPackageFileChangedCode)
        return UploadFailureText{kPackageFileChangedText, true};
    const auto refused =
        CloudStorage::OSS::CertificateFailureOfError(failure.code, failure.message);
    switch (refused.kind) {
        case Kind::Untrusted:
            return UploadFailureText{kCertificateUntrustedText + core::Utf8ToWide(refused.host),
                                     false};
        case Kind::HostMismatch:
            return UploadFailureText{kCertificateHostMismatchText + core::Utf8ToWide(refused.host),
                                     false};
        case Kind::CaFileUnreadable:
            return UploadFailureText{kCaFileUnreadableText + core::Utf8ToWide(refused.caFile),
                                     false};
        // Kind::None falls through to nullopt, so the window keeps its general interruption text.
        case Kind::None:
            break;
    }
    return std::nullopt;
}

}  // namespace orlo::ui
