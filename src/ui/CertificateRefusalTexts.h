#pragma once

// What the windows say when TLS verification refused a server; each is followed by the host
// (or the CA file) concerned.
namespace orlo::ui {

inline constexpr char16_t kCertificateUntrustedText[] = u"服务器证书不受信任：";
inline constexpr char16_t kCertificateHostMismatchText[] = u"服务器证书与主机名不符：";
inline constexpr char16_t kCaFileUnreadableText[] = u"无法读取 CA 证书文件：";

}  // namespace orlo::ui
