// The user configuration file as whatever lies on disk: read into a record, then written and
// read again, which must give the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/UserConfig.h"

namespace {

bool SameRecord(const orlo::core::UserConfig& a, const orlo::core::UserConfig& b) {
    return a.userName == b.userName && a.password == b.password && a.rememberMe == b.rememberMe &&
           a.autoLogin == b.autoLogin;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orlo::core::UserConfig config("");
    config.ReadText(std::string_view(reinterpret_cast<const char*>(data), size));
    orlo::core::UserConfig reread("");
    reread.ReadText(config.Text());
    if (!SameRecord(config, reread))
        std::abort();
    return 0;
}
