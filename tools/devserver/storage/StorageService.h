#pragma once

#include <filesystem>
#include <memory>

#include <httplib.h>

#include "common/KeyAuthority.h"

namespace orlo::devserver {

struct StorageOptions {
    std::filesystem::path dataDirectory;
    KeyAuthority& keys;
    bool logRequests = true;
};

// The stand-in object store: the REST operations of the upload path over files in the data
// directory, with fault injection for tests.
class StorageService {
public:
    explicit StorageService(StorageOptions options);
    ~StorageService();

    void Register(httplib::Server& server);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace orlo::devserver
