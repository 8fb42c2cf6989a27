/*
 * Builds the three form encodings of a JSON request and sends them. Every public routine funnels
 * into SendBody, which posts through a fresh ClientRequest and dispatches the answer to the
 * caller's handlers. It records the result code the handlers saw and writes one log line per call.
 */
#include "service/RequestEnvelopes.h"

#include <optional>

#include "core/ServiceAddresses.h"
#include "core/UrlEncode.h"
#include "service/AnswerDispatch.h"
#include "service/CheckValue.h"
#include "service/ServiceCallLog.h"

namespace orlo::service {
namespace {

// A new ClientRequest per call keeps concurrent requests from sharing one transfer lock.
ResponseResult SendBody(const std::string& url, const std::string& body,
                        const AnswerHandlers& handlers, TransferLimits limits) {
    ClientRequest request(limits);
    const std::string answer = request.Post(url, body);
    // The handlers are watched for the result code the log line reports.
    std::optional<std::int32_t> resultCode;
    // The lambdas capture resultCode and handlers by reference. This works because DispatchAnswer
    // runs them before SendBody returns.
    const AnswerHandlers watched{[&](const rapidjson::Value& result) {
                                     resultCode = 1;
                                     return handlers.onSuccess(result);
                                 },
                                 [&](std::int32_t code, const rapidjson::Value& result) {
                                     resultCode = code;
                                     return handlers.onFailure(code, result);
                                 },
                                 [&] { return handlers.onError(); }};
    // The handler's return value becomes the routine's result unchanged.
    const ResponseResult result = DispatchAnswer(answer, watched);
    LogServiceCall(url, request.LastTransfer(), resultCode, result);
    return result;
}

}  // namespace

std::string MakePlainBody(const std::string& json) {
    return "jsondata=" + core::UrlEncode(json);
}

std::string MakeAccountBody(const std::string& json) {
    // The check value covers the raw JSON, while only the field value is form encoded.
    return "JsonData=" + core::UrlEncode(json) + "&CheckSum=" + EncryptToHex(json);
}

std::string MakeCheckedBody(const std::string& json) {
    const std::string encoded = core::UrlEncode(json);
    // Here, unlike the account envelope, the check value is computed over the encoded text, so
    // both fields carry the same encoded string.
    return "jsondata=" + encoded + "&checkdata=" + EncryptToHex(encoded);
}

std::string AccountEndpoint(const std::string& accountServiceUrl) {
    return accountServiceUrl + "/Handler/Data.ashx";
}

ResponseResult SendPlainRequest(const std::string& url, const std::string& json,
                                const AnswerHandlers& handlers, TransferLimits limits) {
    return SendBody(url, MakePlainBody(json), handlers, limits);
}

ResponseResult SendAccountRequest(const std::string& accountServiceUrl, const std::string& json,
                                  const AnswerHandlers& handlers, TransferLimits limits) {
    return SendBody(AccountEndpoint(accountServiceUrl), MakeAccountBody(json), handlers, limits);
}

// Uses the default TransferLimits, since this overload takes none.
ResponseResult SendAccountRequest(const std::string& json, const AnswerHandlers& handlers) {
    return SendAccountRequest(core::AccountServiceUrl(), json, handlers);
}

ResponseResult SendCheckedRequest(const std::string& url, const std::string& json,
                                  const AnswerHandlers& handlers, TransferLimits limits) {
    return SendBody(url, MakeCheckedBody(json), handlers, limits);
}

}  // namespace orlo::service
