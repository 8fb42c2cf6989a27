#pragma once

#include "common/PackageObjects.h"
#include "storage/ObjectStore.h"

namespace orlo::devserver {

// The store's answers to the platform about the files of packages. Thread-safe, as the store is.
class StoredPackageObjects final : public PackageObjects {
public:
    explicit StoredPackageObjects(ObjectStore& store) : store_(store) {}

    std::optional<PackageObject> FindPackageObject(const std::string& bucket,
                                                   const std::string& keyStem) override;
    std::optional<std::string> ContentMd5Hex(const std::string& bucket, const std::string& key,
                                             std::stop_token stop) override;

private:
    ObjectStore& store_;
};

}  // namespace orlo::devserver
