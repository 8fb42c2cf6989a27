/*
 * Runs the attempts of one storage operation. AttemptRequest asks the subclass for a newly built
 * request each time, sends it through the shared CurlHttpClient and classifies the response with
 * HasResponseError. A failure becomes a TransportError and may shift the shared date offset to the
 * server's reported time. It is retried only while the transport stays enabled and the settings'
 * retry strategy agrees.
 */
#include "oss/client/Client.h"

#include <ctime>

#include <tinyxml2.h>

#include "oss/error/ClientStatus.h"
#include "oss/model/XmlText.h"
#include "oss/utils/Utils.h"

namespace CloudStorage::OSS {
namespace {

// The "ServerTime" of an "Error" document; empty when there is none.
std::string ServerTimeOf(const std::string& document) {
    tinyxml2::XMLDocument xml;
    if (xml.Parse(document.data(), document.size()) != tinyxml2::XML_SUCCESS)
        return {};
    const tinyxml2::XMLElement* root = xml.RootElement();
    if (!root || std::string_view(root->Name()) != "Error")
        return {};
    return ChildText(*root, "ServerTime");
}

TransportError DisabledError() {
    return TransportError{.status = kRequestDisabledStatus,
                          .code = "ClientError:" + std::to_string(kRequestDisabledStatus),
                          .message = "Disable all requests by upper.",
                          .headers = {}};
}

}  // namespace

Client::Client(const ClientSettings& settings)
    : settings_(settings), httpClient_(std::make_shared<CurlHttpClient>(settings_)) {}

Client::~Client() = default;

void Client::DisableRequest() {
    httpClient_->DisableRequest();
}

bool Client::IsEnabled() const {
    return httpClient_->IsEnabled();
}

Client::AttemptOutcome Client::AttemptRequest(const std::string& endpoint,
                                              const ServiceRequest& request, HttpMethod method) {
    // retriesMade is 0 on the first attempt and counts the retries already made.
    for (int retriesMade = 0;; ++retriesMade) {
        if (!httpClient_->IsEnabled())
            return DisabledError();
        // Rebuilt every time, so each attempt carries a fresh date and signature, including any
        // offset set after the previous failure.
        const std::shared_ptr<HttpRequest> httpRequest =
            BuildHttpRequest(endpoint, request, method);
        std::shared_ptr<HttpResponse> response = httpClient_->makeRequest(httpRequest);
        if (!HasResponseError(*response))
            return response;

        TransportError error = TransportErrorFromResponse(*response);
        // A disable during the attempt returns the error as it is, without retrying or waiting.
        if (!httpClient_->IsEnabled())
            return error;
        if (settings_.enableClockSkewAdjustment && IsClockSkewError(error)) {
            AdjustClockFromServer(error);
        }
        const auto& strategy = settings_.retryStrategy;
        if (!strategy || !strategy->ShouldRetry(error, retriesMade))
            return error;
        httpClient_->RetryWait(strategy->DelayMs(error, retriesMade));
    }
}

bool Client::HasResponseError(HttpResponse& response) const {
    return response.StatusCode() / 100 != 2;
}

void Client::AdjustClockFromServer(const TransportError& error) {
    // An unparseable ServerTime gives -1 and leaves the offset alone; a server 300 seconds ahead
    // of the local clock sets the offset to 300.
    const std::int64_t serverTime = ParseIsoTime(ServerTimeOf(error.message));
    if (serverTime == -1)
        return;
    requestDateOffset_.store(serverTime - static_cast<std::int64_t>(std::time(nullptr)));
}

}  // namespace CloudStorage::OSS
