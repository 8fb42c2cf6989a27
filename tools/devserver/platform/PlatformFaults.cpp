/*
 * Holds the injected faults of the platform service under one mutex: Configure reads a JSON object
 * into three counted faults and one random fault, Clear resets them, and PlanFor consumes them for
 * each incoming path. A counted fault is used up by one matching request at a time. The random
 * fault stays enabled until cleared and draws from a seeded generator, so a fixed seed repeats the
 * same delays and statuses for the same sequence of matching requests.
 */
#include "platform/PlatformFaults.h"

#include <rapidjson/document.h>

namespace orlo::devserver {
namespace {

// Any JSON number is read as a double; a missing or non-numeric member yields the fallback, so
// "count":"2" gives a count of 1.
double NumberMember(const rapidjson::Value& object, const char* name, double fallback) {
    const auto member = object.FindMember(name);
    return member != object.MemberEnd() && member->value.IsNumber() ? member->value.GetDouble()
                                                                    : fallback;
}

std::string MatchOf(const rapidjson::Value& object) {
    const auto member = object.FindMember("match");
    return member != object.MemberEnd() && member->value.IsString() ? member->value.GetString()
                                                                    : std::string();
}

// An empty match accepts every path; otherwise this is a substring test, so "/Game" matches
// "/Game/GameIdNames".
bool Matches(const std::string& match, const std::string& path) {
    return match.empty() || path.find(match) != std::string::npos;
}

}  // namespace

bool PlatformFaults::Take(Counted& fault, const std::string& path) {
    // An exact fault compares the whole path, and any other fault uses the substring rule. Nothing
    // is consumed when the fault is used up or the path does not match.
    if (fault.remaining <= 0 || (fault.exact ? fault.match != path : !Matches(fault.match, path)))
        return false;
    --fault.remaining;
    return true;
}

std::optional<std::string> PlatformFaults::Configure(const std::string& json) {
    rapidjson::Document document;
    document.Parse(json.c_str(), json.size());
    if (document.HasParseError() || !document.IsObject())
        return "body is not a JSON object";

    // The body is parsed before the lock is taken. Each fault named in the body is replaced whole,
    // and faults the body does not name keep their current settings.
    std::lock_guard lock(mutex_);
    const auto counted = [&document](const char* name, Counted& fault,
                                     double defaultSeconds) -> std::optional<std::string> {
        const auto it = document.FindMember(name);
        if (it == document.MemberEnd())
            return std::nullopt;
        if (!it->value.IsObject())
            return std::string("\"") + name + "\" is not an object";
        const auto& value = it->value;
        const auto path = value.FindMember("path");
        // A string "path" wins over "match": the fault becomes exact and "match" is ignored.
        const bool exact = path != value.MemberEnd() && path->value.IsString();
        // Every member is read for each counted fault, but seconds matters only for delay and
        // late, and code only for status. A count of 0 or less leaves the fault inert.
        fault = {static_cast<int>(NumberMember(value, "count", 1)),
                 exact ? std::string(path->value.GetString()) : MatchOf(value), exact,
                 NumberMember(value, "seconds", defaultSeconds),
                 static_cast<int>(NumberMember(value, "code", 503))};
        return std::nullopt;
    };
    // Faults are set in this order, so when a later member is not an object, the faults before it
    // have already been replaced.
    if (auto error = counted("delay", delay_, 1.0))
        return error;
    if (auto error = counted("late", late_, 1.0))
        return error;
    if (auto error = counted("status", status_, 0.0))
        return error;
    if (const auto it = document.FindMember("random"); it != document.MemberEnd()) {
        if (!it->value.IsObject())
            return "\"random\" is not an object";
        const auto& value = it->value;
        // Configuring "random" again reseeds the generator, which restarts its sequence.
        random_.enabled = true;
        random_.match = MatchOf(value);
        random_.maxDelaySeconds = NumberMember(value, "maxDelaySeconds", 0);
        random_.statusRate = NumberMember(value, "statusRate", 0);
        random_.generator.seed(static_cast<std::uint64_t>(NumberMember(value, "seed", 1)));
    }
    return std::nullopt;
}

void PlatformFaults::Clear() {
    std::lock_guard lock(mutex_);
    delay_ = {};
    late_ = {};
    status_ = {};
    // Only the flag is reset; the next "random" configuration replaces match and rates and reseeds
    // the generator.
    random_.enabled = false;
}

PlatformFaults::Plan PlatformFaults::PlanFor(const std::string& path) {
    std::lock_guard lock(mutex_);
    Plan plan;
    // All three counted faults are checked on every request, so one request can consume a status,
    // a delay and a late at once.
    if (Take(status_, path))
        plan.status = status_.status;
    if (Take(delay_, path))
        plan.delayBefore = Seconds(delay_.seconds);
    if (Take(late_, path))
        plan.delayAfter = Seconds(late_.seconds);
    if (random_.enabled && Matches(random_.match, path)) {
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        // The random delay adds to any counted delay: with maxDelaySeconds 3, a draw of 0.5 adds
        // 1.5 s.
        plan.delayBefore += Seconds(unit(random_.generator) * random_.maxDelaySeconds);
        // The status draw happens only when no counted status applies, so a counted status keeps
        // its own code and the generator advances one draw fewer.
        if (!plan.status && unit(random_.generator) < random_.statusRate)
            plan.status = 503;
    }
    return plan;
}

}  // namespace orlo::devserver
