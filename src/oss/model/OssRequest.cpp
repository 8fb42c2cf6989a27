/*
 * Turns a subclass's extra headers and body text into message parts: a missing Content-Type
 * becomes XML, and empty body text yields no body stream at all.
 */
#include "oss/model/OssRequest.h"

#include <sstream>

namespace CloudStorage::OSS {

HeaderMap OssRequest::BuildHeaders() const {
    HeaderMap headers = ExtraHeaders();
    if (!headers.contains("Content-Type"))
        headers["Content-Type"] = "application/xml";
    return headers;
}

std::shared_ptr<std::iostream> OssRequest::BuildBody() const {
    std::string text = BodyText();
    if (text.empty())
        return nullptr;
    return std::make_shared<std::stringstream>(std::move(text));
}

}  // namespace CloudStorage::OSS
