#pragma once

#include <string>
#include <string_view>

// Keeps secrets out of the diagnostics log. Every line passes through `RedactSecrets` before it
// is written, which replaces with "***":
// - the values registered with `AddLogSecret` (the password, its digest, the developer token,
//   the storage key secret and security token of this run), also where they appear form-encoded;
// - the signature of an "Authorization" header or log entry ("OSS <key id>:***"; any other
//   scheme loses its whole value);
// - the value of an "x-oss-security-token" header, and of the URL parameters "Signature" and
//   "security-token";
// - the string value of JSON members that carry secrets ("Pwd", "passWord", "token",
//   "userToken", "UserId", "AccessKeySecret", "SecurityToken", ...).
// Thread-safe.
namespace orlo::core {

inline constexpr std::string_view kRedactedText = "***";

// Values shorter than 6 bytes are not registered: masking every occurrence of a few common
// characters would make the log unreadable, and the program never writes these values itself.
void AddLogSecret(std::string_view value);
void ForgetLogSecrets();

std::string RedactSecrets(std::string_view text);

}  // namespace orlo::core
