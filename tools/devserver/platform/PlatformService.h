#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <httplib.h>

#include "common/KeyAuthority.h"
#include "common/PackageObjects.h"

namespace orlo::devserver {

struct PlatformOptions {
    std::filesystem::path dataDirectory;
    std::string publicUrl;        // "http://host:port" of this service, for icon URLs
    std::string storageEndpoint;  // handed out with storage credentials
    bool logRequests = true;
    double buildStepSeconds = 20.0;  // pace of the simulated build of a registered package
    bool failBuilds = false;         // builds of newly registered packages fail
};

// The stand-in platform service: account and developer-information endpoints over a SQLite
// catalogue in the data directory, seeded with a demo account on first start.
class PlatformService {
public:
    explicit PlatformService(PlatformOptions options);
    ~PlatformService();

    void Register(httplib::Server& server);
    // Temporary storage keys issued by the credentials call.
    KeyAuthority& Keys();
    // The object store whose files packages are registered with (none: registration is
    // refused). Not while serving; disconnect (null) before the store goes away.
    void ConnectObjectStore(PackageObjects* objects);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace orlo::devserver
