#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <random>
#include <string>

namespace orlo::devserver {

// Slow or failing answers of the platform service, switched at run time through its admin
// endpoint "/_admin/faults". Thread-safe.
//
// Counted faults hit the next N requests whose path contains `match` (every path when empty), or
// whose path is exactly `path` when that is given instead:
//   {"delay":  {"seconds": 2.5, "count": 1, "match": "/BoxExtension/AppVersionName"},
//    "late":   {"seconds": 15,  "count": 1, "path": "/BoxExtension/Package"},
//    "status": {"code": 500,    "count": 2, "match": "/Game/GameIdNames"},
//    "random": {"maxDelaySeconds": 3, "statusRate": 0.1, "seed": 7, "match": ""}}
// "delay" waits before the request is handled; "late" handles it (the change is stored) and
// then waits before answering, as a service does whose answer is lost to a client's time-out.
// "status" answers an HTTP status without handling the request. "random" stays until cleared:
// every matching request waits a random time up to maxDelaySeconds, and a share statusRate
// of them is answered 503 without handling; the seed makes the sequence repeatable.
class PlatformFaults {
public:
    using Seconds = std::chrono::duration<double>;

    // What to do with one request, decided when it arrives.
    struct Plan {
        Seconds delayBefore{0};
        Seconds delayAfter{0};
        std::optional<int> status;  // answered instead of handling the request
    };

    // Adds the faults of a JSON object; returns an error text for a body it cannot read.
    std::optional<std::string> Configure(const std::string& json);
    void Clear();

    Plan PlanFor(const std::string& path);

private:
    struct Counted {
        int remaining = 0;
        std::string match;
        bool exact = false;  // `match` is the whole path
        double seconds = 0;
        int status = 0;
    };
    struct Random {
        bool enabled = false;
        std::string match;
        double maxDelaySeconds = 0;
        double statusRate = 0;
        std::mt19937_64 generator;
    };
    static bool Take(Counted& fault, const std::string& path);

    std::mutex mutex_;
    Counted delay_;
    Counted late_;
    Counted status_;
    Random random_;
};

}  // namespace orlo::devserver
