#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>

namespace orlo::devserver {

// A stored object as the platform sees the file of a package.
struct PackageObject {
    std::string key;
    std::uint64_t size = 0;
};

// What the platform stand-in asks the object store about the files of the packages it
// registers. Implementations are thread-safe.
class PackageObjects {
public:
    virtual ~PackageObjects() = default;

    // The object of `bucket` whose key is `keyStem` and four characters more (uploaders keep the
    // last four characters of the file name, ".zip"); the last stored when several match.
    virtual std::optional<PackageObject> FindPackageObject(const std::string& bucket,
                                                           const std::string& keyStem) = 0;

    // The MD5 of the object's bytes as 32 uppercase hex digits; nullopt when it cannot be read
    // or `stop` is requested on the way.
    virtual std::optional<std::string> ContentMd5Hex(const std::string& bucket,
                                                     const std::string& key,
                                                     std::stop_token stop) = 0;
};

}  // namespace orlo::devserver
