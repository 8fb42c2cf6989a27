#include "storage/StorageService.h"

namespace orlo::devserver {

struct StorageService::Impl {
    StorageOptions options;
};

StorageService::StorageService(StorageOptions options)
    : impl_(std::make_unique<Impl>(Impl{std::move(options)})) {}
StorageService::~StorageService() = default;
void StorageService::Register(httplib::Server&) {}

}  // namespace orlo::devserver
