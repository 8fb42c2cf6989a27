#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace orlo::devserver {

// Failures the stand-in produces on request, switched at run time through the admin endpoint.
// Counted faults hit the next N requests whose "METHOD target" line contains `match` (every
// request when `match` is empty). Thread-safe.
class FaultInjector {
public:
    struct StatusFault {
        int status = 503;
        // The answer body; an XML "Error" document when not given.
        std::optional<std::string> body;
    };
    struct StallFault {
        int seconds = 0;
        std::uint64_t afterBytes = 0;
    };

    // Adds the faults of a JSON object:
    //   {"status":   {"code": 503, "count": 4, "body": "<html>..", "match": "PUT "},
    //    "reset":    {"afterBytes": 65536, "count": 1},
    //    "stall":    {"seconds": 3, "afterBytes": 0, "count": 1},
    //    "wrongCrc": {"count": 1},
    //    "clockSkewSeconds": 3600,
    //    "refuseKeys": ["KEY-ID"]}
    // Returns an error text for a body it cannot read.
    std::optional<std::string> Configure(const std::string& json);
    void Clear();

    std::optional<StatusFault> TakeStatus(const std::string& requestLine);
    std::optional<std::uint64_t> TakeResetAfterBytes(const std::string& requestLine);
    std::optional<StallFault> TakeStall(const std::string& requestLine);
    bool TakeWrongCrc(const std::string& requestLine);
    std::int64_t ClockSkewSeconds() const;
    bool IsKeyRefused(const std::string& accessKeyId) const;

private:
    template <typename Payload>
    struct Counted {
        int remaining = 0;
        std::string match;
        Payload payload;
    };
    template <typename Payload>
    static std::optional<Payload> Take(Counted<Payload>& fault, const std::string& requestLine);

    mutable std::mutex mutex_;
    Counted<StatusFault> status_;
    Counted<std::uint64_t> reset_;
    Counted<StallFault> stall_;
    Counted<bool> wrongCrc_;
    std::int64_t clockSkewSeconds_ = 0;
    std::set<std::string> refusedKeys_;
};

}  // namespace orlo::devserver
