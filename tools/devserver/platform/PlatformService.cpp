#include "platform/PlatformService.h"

namespace orlo::devserver {
namespace {
class NoKeys final : public KeyAuthority {
public:
    std::optional<IssuedKey> FindKey(const std::string&) override { return std::nullopt; }
};
}  // namespace

struct PlatformService::Impl {
    PlatformOptions options;
    NoKeys keys;
};

PlatformService::PlatformService(PlatformOptions options)
    : impl_(std::make_unique<Impl>(Impl{std::move(options), {}})) {}
PlatformService::~PlatformService() = default;
void PlatformService::Register(httplib::Server&) {}
KeyAuthority& PlatformService::Keys() { return impl_->keys; }

}  // namespace orlo::devserver
