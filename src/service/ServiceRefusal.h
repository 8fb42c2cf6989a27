#pragma once

#include <cstdint>
#include <string>

namespace orlo::service {

// What the service said when it refused a request: its result code and, when it gave one, its
// message ("result" as text, UTF-8). Windows choose their words by the code and show the message.
struct ServiceRefusal {
    std::int32_t code = 0;
    std::string message;
};

// The service's code for a package that a version still holds.
inline constexpr std::int32_t kPackageInUseCode = 13;

}  // namespace orlo::service
