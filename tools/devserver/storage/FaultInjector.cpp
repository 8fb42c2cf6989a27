/*
 * Holds the test faults the storage service applies, set from a JSON document and guarded by one
 * mutex. Configure replaces each fault the document names with a counted one and keeps those it
 * does not name. Each Take method uses up one count when the request line contains the fault's
 * match text. Marked connections are consumed by their Take calls, while clock skew and refused
 * keys last until Clear.
 */
#include "storage/FaultInjector.h"

#include <rapidjson/document.h>

namespace orlo::devserver {
namespace {

// Missing or non-integer members fall back, so {"status":{}} means one 503 for any request.
int IntMember(const rapidjson::Value& object, const char* name, int fallback) {
    const auto member = object.FindMember(name);
    return member != object.MemberEnd() && member->value.IsInt() ? member->value.GetInt()
                                                                 : fallback;
}

// Missing, negative or non-integer values give 0.
std::uint64_t UnsignedMember(const rapidjson::Value& object, const char* name) {
    const auto member = object.FindMember(name);
    return member != object.MemberEnd() && member->value.IsUint64() ? member->value.GetUint64() : 0;
}

// Empty match text applies the fault to every request line.
std::string MatchOf(const rapidjson::Value& object) {
    const auto member = object.FindMember("match");
    return member != object.MemberEnd() && member->value.IsString() ? member->value.GetString()
                                                                    : std::string();
}

}  // namespace

template <typename Payload>
std::optional<Payload> FaultInjector::Take(Counted<Payload>& fault,
                                           const std::string& requestLine) {
    // A count of 0 or below leaves the fault off, so configuring a count of 0 disables it.
    if (fault.remaining <= 0)
        return std::nullopt;
    // A plain substring test on the request line; a request that does not match leaves the count
    // unchanged.
    if (!fault.match.empty() && requestLine.find(fault.match) == std::string::npos) {
        return std::nullopt;
    }
    // With count 2, the first two matching requests get the fault and the third does not.
    --fault.remaining;
    return fault.payload;
}

std::optional<std::string> FaultInjector::Configure(const std::string& json) {
    rapidjson::Document document;
    document.Parse(json.c_str(), json.size());
    if (document.HasParseError() || !document.IsObject())
        return "body is not a JSON object";
    // Held for the whole update, so no request sees half a configuration. A type error returns
    // partway, and the faults before it in this order are already applied.
    std::lock_guard lock(mutex_);
    if (const auto it = document.FindMember("status"); it != document.MemberEnd()) {
        if (!it->value.IsObject())
            return "\"status\" is not an object";
        const auto& value = it->value;
        status_ = {IntMember(value, "count", 1), MatchOf(value),
                   StatusFault{IntMember(value, "code", 503), std::nullopt}};
        // A non-string body is ignored rather than refused, leaving the body unset.
        if (const auto body = value.FindMember("body");
            body != value.MemberEnd() && body->value.IsString()) {
            status_.payload.body = body->value.GetString();
        }
    }
    if (const auto it = document.FindMember("reset"); it != document.MemberEnd()) {
        if (!it->value.IsObject())
            return "\"reset\" is not an object";
        reset_ = {IntMember(it->value, "count", 1), MatchOf(it->value),
                  UnsignedMember(it->value, "afterBytes")};
    }
    if (const auto it = document.FindMember("stall"); it != document.MemberEnd()) {
        if (!it->value.IsObject())
            return "\"stall\" is not an object";
        stall_ = {IntMember(it->value, "count", 1), MatchOf(it->value),
                  StallFault{IntMember(it->value, "seconds", 1),
                             UnsignedMember(it->value, "afterBytes")}};
    }
    if (const auto it = document.FindMember("wrongCrc"); it != document.MemberEnd()) {
        if (!it->value.IsObject())
            return "\"wrongCrc\" is not an object";
        // These two faults carry no payload; their Take methods only report whether a count was
        // used.
        wrongCrc_ = {IntMember(it->value, "count", 1), MatchOf(it->value), true};
    }
    if (const auto it = document.FindMember("closeAfterAnswer"); it != document.MemberEnd()) {
        if (!it->value.IsObject())
            return "\"closeAfterAnswer\" is not an object";
        closeAfterAnswer_ = {IntMember(it->value, "count", 1), MatchOf(it->value), true};
    }
    // Clock skew is set outright rather than counted, and it must be an integer.
    if (const auto it = document.FindMember("clockSkewSeconds"); it != document.MemberEnd()) {
        if (!it->value.IsInt64())
            return "\"clockSkewSeconds\" is not an integer";
        clockSkewSeconds_ = it->value.GetInt64();
    }
    if (const auto it = document.FindMember("refuseKeys"); it != document.MemberEnd()) {
        if (!it->value.IsArray())
            return "\"refuseKeys\" is not an array";
        // Keys are added to those already refused and never removed by Configure. Non-string
        // entries are skipped.
        for (const auto& key : it->value.GetArray()) {
            if (key.IsString())
                refusedKeys_.insert(key.GetString());
        }
    }
    return std::nullopt;
}

void FaultInjector::Clear() {
    std::lock_guard lock(mutex_);
    status_ = {};
    reset_ = {};
    stall_ = {};
    wrongCrc_ = {};
    closeAfterAnswer_ = {};
    // Clear also forgets connections marked by DoomConnection and NoteCutConnection, which
    // Configure never touches.
    doomedConnections_.clear();
    cutConnections_.clear();
    clockSkewSeconds_ = 0;
    refusedKeys_.clear();
}

// Each Take method locks, so checking a count and using one up form a single step across
// concurrent requests.
std::optional<FaultInjector::StatusFault> FaultInjector::TakeStatus(
    const std::string& requestLine) {
    std::lock_guard lock(mutex_);
    return Take(status_, requestLine);
}

std::optional<std::uint64_t> FaultInjector::TakeResetAfterBytes(const std::string& requestLine) {
    std::lock_guard lock(mutex_);
    return Take(reset_, requestLine);
}

std::optional<FaultInjector::StallFault> FaultInjector::TakeStall(const std::string& requestLine) {
    std::lock_guard lock(mutex_);
    return Take(stall_, requestLine);
}

bool FaultInjector::TakeWrongCrc(const std::string& requestLine) {
    std::lock_guard lock(mutex_);
    return Take(wrongCrc_, requestLine).has_value();
}

bool FaultInjector::TakeCloseAfterAnswer(const std::string& requestLine) {
    std::lock_guard lock(mutex_);
    return Take(closeAfterAnswer_, requestLine).has_value();
}

void FaultInjector::DoomConnection(const std::string& connection) {
    std::lock_guard lock(mutex_);
    doomedConnections_.insert(connection);
}

// The erase consumes the mark, so only the first check after DoomConnection returns true.
bool FaultInjector::TakeDoomedConnection(const std::string& connection) {
    std::lock_guard lock(mutex_);
    return doomedConnections_.erase(connection) > 0;
}

void FaultInjector::NoteCutConnection(const std::string& connection) {
    std::lock_guard lock(mutex_);
    cutConnections_.insert(connection);
}

bool FaultInjector::TakeCutConnection(const std::string& connection) {
    std::lock_guard lock(mutex_);
    return cutConnections_.erase(connection) > 0;
}

std::int64_t FaultInjector::ClockSkewSeconds() const {
    std::lock_guard lock(mutex_);
    return clockSkewSeconds_;
}

bool FaultInjector::IsKeyRefused(const std::string& accessKeyId) const {
    std::lock_guard lock(mutex_);
    return refusedKeys_.contains(accessKeyId);
}

}  // namespace orlo::devserver
