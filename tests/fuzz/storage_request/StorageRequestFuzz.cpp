// Storage requests as a hostile client may send them to the stand-in store, as far as it reads
// them before looking at a body: the target with its path and query, the "Host", "Date",
// "Authorization" and "Content-MD5" headers, the framing.
//
// Input: lines of method, target, Host, Date, Authorization, Content-MD5, then "Name: value"
// header lines; missing lines are empty.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <httplib.h>

#include "common/MessageFraming.h"
#include "storage/AuthorizationHeader.h"
#include "storage/ContentMd5Header.h"
#include "storage/HttpDate.h"
#include "storage/RequestSignature.h"
#include "storage/StorageAddress.h"

namespace {

std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        lines.emplace_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    lines.resize(std::max<std::size_t>(lines.size(), 6));
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orlo::devserver;
    const std::vector<std::string> lines =
        Lines(std::string_view(reinterpret_cast<const char*>(data), size));

    // What httplib makes of the request line and head.
    httplib::Request request;
    request.method = lines[0];
    request.target = lines[1];
    const auto query = request.target.find('?');
    request.path = httplib::detail::decode_url(request.target.substr(0, query), false);
    if (query != std::string::npos)
        httplib::detail::parse_query_text(request.target.substr(query + 1), request.params);
    request.headers.emplace("Host", lines[2]);
    request.headers.emplace("Date", lines[3]);
    request.headers.emplace("Authorization", lines[4]);
    request.headers.emplace("Content-MD5", lines[5]);
    for (std::size_t i = 6; i < lines.size(); ++i) {
        const auto colon = lines[i].find(':');
        if (colon != std::string::npos)
            request.headers.emplace(lines[i].substr(0, colon), lines[i].substr(colon + 1));
    }

    const StorageAddress address = AddressOf(request);
    IsValidBucketName(address.bucket);
    CanonicalStringOf(request, address);
    HasConflictingFraming(request);
    IsContentMd5Form(lines[5]);
    // A date is only what the server would write for that instant.
    if (const auto date = ParseHttpDate(lines[3]); date && FormatHttpDate(*date) != lines[3])
        std::abort();
    if (const auto signer = ParseAuthorization(lines[4]);
        signer && "OSS " + signer->accessKeyId + ":" + signer->signature != lines[4]) {
        std::abort();
    }
    return 0;
}
