/*
 * Keeps a bounded, mutex-guarded log of served requests and renders it as JSON. Record, Clear and
 * ToJson each take the same mutex, so the vector is never read while another thread changes it.
 */
#include "storage/RequestJournal.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace orlo::devserver {
namespace {

constexpr std::size_t kMaxEntries = 10000;

}  // namespace

void RequestJournal::Record(Entry entry) {
    std::lock_guard lock(mutex_);
    // At the cap the oldest entry goes first: with 10000 entries held, a new one drops entries_[0]
    // and the size stays at 10000.
    if (entries_.size() >= kMaxEntries)
        entries_.erase(entries_.begin());
    entries_.push_back(std::move(entry));
}

void RequestJournal::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

std::string RequestJournal::ToJson() const {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartArray();
    // The lock covers only the reading of entries_; the writer and its buffer belong to this call
    // alone.
    std::lock_guard lock(mutex_);
    for (const Entry& entry : entries_) {
        writer.StartObject();
        writer.Key("method");
        writer.String(entry.method.c_str());
        writer.Key("target");
        writer.String(entry.target.c_str());
        writer.Key("date");
        writer.String(entry.date.c_str());
        writer.Key("authorization");
        writer.String(entry.authorization.c_str());
        writer.Key("securityToken");
        writer.String(entry.securityToken.c_str());
        writer.Key("status");
        writer.Int(entry.status);
        writer.EndObject();
    }
    writer.EndArray();
    return buffer.GetString();
}

}  // namespace orlo::devserver
