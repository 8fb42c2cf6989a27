#pragma once

#include <string>

#include "service/ClientRequest.h"

// The three form envelopes that carry a JSON text to the platform service, and the request
// routines that send one and dispatch the answer. Every routine blocks its caller; the chosen
// handler runs on the caller's thread before the routine returns.
namespace orlo::service {

// "jsondata=" + UrlEncode(json)
std::string MakePlainBody(const std::string& json);
// "JsonData=" + UrlEncode(json) + "&CheckSum=" + EncryptToHex(json): the check value covers the
// raw JSON, the value itself is form encoded so that "&", "+" and "%" in it arrive intact.
std::string MakeAccountBody(const std::string& json);
// "jsondata=" + e + "&checkdata=" + EncryptToHex(e), where e = UrlEncode(json).
std::string MakeCheckedBody(const std::string& json);

// The account service endpoint: base URL + "/Handler/Data.ashx".
std::string AccountEndpoint(const std::string& accountServiceUrl);

ResponseResult SendPlainRequest(const std::string& url, const std::string& json,
                                const AnswerHandlers& handlers, TransferLimits limits = {});
// Sends to AccountEndpoint of `accountServiceUrl`.
ResponseResult SendAccountRequest(const std::string& accountServiceUrl, const std::string& json,
                                  const AnswerHandlers& handlers, TransferLimits limits = {});
// Sends to AccountEndpoint of the build's (or environment's) account service address.
ResponseResult SendAccountRequest(const std::string& json, const AnswerHandlers& handlers);
ResponseResult SendCheckedRequest(const std::string& url, const std::string& json,
                                  const AnswerHandlers& handlers, TransferLimits limits = {});

}  // namespace orlo::service
