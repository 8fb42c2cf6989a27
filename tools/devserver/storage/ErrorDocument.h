#pragma once

#include <string>

#include <httplib.h>

namespace orlo::devserver {

// Answers with an XML "Error" document: Code, Message, RequestId, HostId and any extra
// elements already formatted (for example "<ServerTime>...</ServerTime>").
void AnswerError(httplib::Response& response, int status, const std::string& code,
                 const std::string& message, const std::string& requestId,
                 const std::string& extraElements = {});

// Escapes text for an XML element.
std::string XmlEscape(const std::string& text);

}  // namespace orlo::devserver
