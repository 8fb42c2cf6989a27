#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace orlo::devserver {

// What the storage stand-in received, for tests to check attempts, dates and signatures.
// Thread-safe; keeps the most recent entries only.
class RequestJournal {
public:
    struct Entry {
        std::string method;
        std::string target;
        std::string date;
        std::string authorization;
        std::string securityToken;
        int status = 0;  // 0: the connection was cut
    };

    void Record(Entry entry);
    void Clear();
    // A JSON array of the entries, oldest first.
    std::string ToJson() const;

private:
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};

}  // namespace orlo::devserver
