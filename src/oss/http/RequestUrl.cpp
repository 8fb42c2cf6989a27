/*
 * Splits a URL string into its parts and joins them back. Parse peels parts off the text from the
 * outside in: scheme, then fragment, query, path, user info and port. Each later search therefore
 * sees only what remains. Authority and ToString put the stored parts back together and leave out
 * empty ones.
 */
#include "oss/http/RequestUrl.h"

#include <charconv>

namespace CloudStorage::OSS {

RequestUrl RequestUrl::Parse(std::string_view text) {
    RequestUrl url;
    if (const auto schemeEnd = text.find("://"); schemeEnd != std::string_view::npos) {
        url.scheme_ = text.substr(0, schemeEnd);
        text.remove_prefix(schemeEnd + 3);
    }
    // The fragment is cut before the query, so a '?' inside the fragment stays there: "h/p#a?b"
    // gives fragment "a?b" and no query.
    if (const auto hash = text.find('#'); hash != std::string_view::npos) {
        url.fragment_ = text.substr(hash + 1);
        text = text.substr(0, hash);
    }
    if (const auto question = text.find('?'); question != std::string_view::npos) {
        url.query_ = text.substr(question + 1);
        text = text.substr(0, question);
    }
    // The path keeps its leading slash. With no slash, as in "host:80", the path becomes "/".
    if (const auto slash = text.find('/'); slash != std::string_view::npos) {
        url.path_ = text.substr(slash);
        text = text.substr(0, slash);
    } else {
        url.path_ = "/";
    }
    if (const auto at = text.find('@'); at != std::string_view::npos) {
        url.userInfo_ = text.substr(0, at);
        text.remove_prefix(at + 1);
    }
    // Text after the colon is always cut off the host, but it becomes the port only if all of it
    // parses as a number. "host:8x" leaves the port at -1.
    if (const auto colon = text.find(':'); colon != std::string_view::npos) {
        const std::string_view portText = text.substr(colon + 1);
        std::int32_t port = -1;
        const auto [end, error] =
            std::from_chars(portText.data(), portText.data() + portText.size(), port);
        if (error == std::errc() && end == portText.data() + portText.size())
            url.port_ = port;
        text = text.substr(0, colon);
    }
    url.host_ = text;
    return url;
}

std::string RequestUrl::Authority() const {
    std::string authority;
    if (!userInfo_.empty())
        authority += userInfo_ + "@";
    authority += host_;
    if (port_ != -1)
        authority += ":" + std::to_string(port_);
    return authority;
}

std::string RequestUrl::ToString() const {
    std::string text;
    if (!scheme_.empty())
        text += scheme_ + "://";
    text += Authority();
    // An empty path is written as "/", so a URL holding only host "h" prints as "h/".
    text += path_.empty() ? "/" : path_;
    if (!query_.empty())
        text += "?" + query_;
    if (!fragment_.empty())
        text += "#" + fragment_;
    return text;
}

}  // namespace CloudStorage::OSS
