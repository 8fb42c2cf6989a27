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
    //    "closeAfterAnswer": {"count": 1, "match": "PUT "},
    //    "clockSkewSeconds": 3600,
    //    "refuseKeys": ["KEY-ID"]}
    // A reset or stall of a request whose body is not stored (initiate, list, complete) comes
    // before it is served; "afterBytes" does not apply to it. "closeAfterAnswer" answers the
    // request and keeps its connection open, then closes it unanswered when the next request
    // arrives on it (before "100 Continue", or once the body is in): a server ending an idle
    // kept-alive connection just as the client sends on it again.
    // Returns an error text for a body it cannot read.
    std::optional<std::string> Configure(const std::string& json);
    void Clear();

    std::optional<StatusFault> TakeStatus(const std::string& requestLine);
    std::optional<std::uint64_t> TakeResetAfterBytes(const std::string& requestLine);
    std::optional<StallFault> TakeStall(const std::string& requestLine);
    bool TakeWrongCrc(const std::string& requestLine);
    bool TakeCloseAfterAnswer(const std::string& requestLine);
    // Connections (named by their addresses and ports) to close at their next request.
    void DoomConnection(const std::string& connection);
    bool TakeDoomedConnection(const std::string& connection);
    // Connections already cut before their request was served.
    void NoteCutConnection(const std::string& connection);
    bool TakeCutConnection(const std::string& connection);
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
    Counted<bool> closeAfterAnswer_;
    std::set<std::string> doomedConnections_;
    std::set<std::string> cutConnections_;
    std::int64_t clockSkewSeconds_ = 0;
    std::set<std::string> refusedKeys_;
};

}  // namespace orlo::devserver
