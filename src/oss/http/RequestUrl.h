/*
 * Declares a value type that holds a URL's parts as separate strings plus an integer port. It is
 * built by Parse or by the setters and turned back into text by ToString.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace CloudStorage::OSS {

// A URL split into its parts: "scheme://user@host:port/path?query#fragment". Parsing is
// lenient and never fails; missing parts stay empty (port -1).
class RequestUrl {
public:
    RequestUrl() = default;
    // Parse never fails. Text with no "://" gets no scheme, and the rest is read as authority and
    // path.
    static RequestUrl Parse(std::string_view text);

    const std::string& Scheme() const { return scheme_; }
    const std::string& UserInfo() const { return userInfo_; }
    const std::string& Host() const { return host_; }
    const std::string& Path() const { return path_; }
    std::int32_t Port() const { return port_; }
    const std::string& Query() const { return query_; }
    const std::string& Fragment() const { return fragment_; }

    void SetScheme(std::string scheme) { scheme_ = std::move(scheme); }
    void SetHost(std::string host) { host_ = std::move(host); }
    void SetPath(std::string path) { path_ = std::move(path); }
    void SetPort(std::int32_t port) { port_ = port; }
    void SetQuery(std::string query) { query_ = std::move(query); }

    // "user@host:port", the parts present.
    std::string Authority() const;
    std::string ToString() const;

private:
    std::string scheme_;
    std::string userInfo_;
    std::string host_;
    std::string path_;
    // -1 means no port; Authority and ToString then leave the ":port" part out.
    std::int32_t port_ = -1;
    std::string query_;
    std::string fragment_;
};

}  // namespace CloudStorage::OSS
