/*
 * Runs one HTTP exchange per makeRequest call on a curl easy handle leased from the pool. A
 * TransferContext on makeRequest's stack is handed to every callback, and those callbacks share
 * its counters, CRC-64 values and failure notes. The static On* callbacks never let an exception
 * reach curl: they catch it, record it through NoteCallbackFailure and return curl's abort value.
 * The throwing work lives in StoreHeaderLine, WriteResponseBody, ReadRequestBody and
 * FollowSpeedLimits. After curl_easy_perform returns, makeRequest maps the outcome to a status,
 * records the statistics, returns the handle and rewinds both body streams.
 */
#include "oss/http/CurlHttpClient.h"

#include <charconv>
#include <limits>
#include <mutex>
#include <sstream>
#include <vector>

#include "crc64/Crc64.h"
#include "oss/error/ClientStatus.h"
#include "oss/http/CertificateCheck.h"
#include "oss/http/HeaderLine.h"
#include "oss/http/TransferContext.h"
#include "oss/utils/Log.h"

namespace CloudStorage::OSS {
namespace {

constexpr const char* kTag = "CurlHttpClient";
// Any write-callback return that differs from the byte count makes curl fail the transfer. The
// maximum value and the two values just below it can never equal a real chunk length.
constexpr std::size_t kWriteRefused = std::numeric_limits<std::size_t>::max();
constexpr int kCurlWriteError = 23;

// curl_global_init must run before any other curl call and is not itself safe to race. call_once
// runs it once per process, however many clients are built.
void InitialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_ALL); });
}

// Accepts leading digits and ignores any trailing text, so "12abc" gives 12. Empty text, text with
// a leading sign or blank, or a value that overflows int64 gives the fallback; for example "abc"
// gives -1 when the fallback is -1.
std::int64_t ParseSigned(const std::string& text, std::int64_t fallback) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() ? value : fallback;
}

// Gives the handle back to the pool however `makeRequest` is left, so that a failure on the way
// never strands it (the pool waits for every handle when it shuts down).
class HandleLease {
public:
    // pool_ is declared before handle_, so the pool reference is bound before Acquire runs.
    // Acquire may block until another request releases a handle, and it may return null.
    explicit HandleLease(HandlePool& pool) : pool_(pool), handle_(pool.Acquire()) {}
    ~HandleLease() { Return(); }
    HandleLease(const HandleLease&) = delete;
    HandleLease& operator=(const HandleLease&) = delete;

    CURL* Get() const { return handle_.get(); }
    // Release takes the handle by value and ignores a null one. After an explicit Return, handle_
    // is empty, so the destructor's second Return does nothing.
    void Return() { pool_.Release(std::move(handle_)); }

private:
    HandlePool& pool_;
    CurlHandle handle_;
};

// Remembers why a caller's callback failed; curl is then told to stop the transfer.
void NoteCallbackFailure(TransferContext& context) {
    // A bare throw rethrows the exception being handled. This function must therefore be called
    // only from inside a catch block.
    try {
        throw;
    } catch (const std::exception& error) {
        context.callbackFailure = error.what();
    } catch (...) {
        context.callbackFailure = "unknown exception";
    }
}

// Explains a write error from the response stream's state. Each text starts with ". " so it can be
// appended to curl's message. An empty text means the stream looks fine.
const char* WriteFailureCause(const HttpResponse& response) {
    const auto& body = response.Body();
    if (!body)
        return ". Caused by content is null.";
    if (body->bad())
        return ". Caused by content is in bad state(Read/writing error on i/o operation).";
    if (body->fail())
        return ". Caused by content is in fail state(Logical error on i/o operation).";
    return "";
}

}  // namespace

// The comma expression runs InitialiseCurlOnce before pool_, the first member, is built, and so
// before any handle can be made.
CurlHttpClient::CurlHttpClient(const ClientSettings& settings)
    : pool_((InitialiseCurlOnce(), settings.maxConnections), settings.connectTimeoutMs,
            settings.stallTimeoutMs, settings.verifyTls),
      userAgent_(settings.userAgent),
      proxyScheme_(settings.proxyScheme),
      proxyHost_(settings.proxyHost),
      proxyPort_(settings.proxyPort),
      proxyUserName_(settings.proxyUserName),
      proxyPassword_(settings.proxyPassword),
      verifyTls_(settings.verifyTls),
      caPath_(settings.caPath),
      caFile_(settings.caFile),
      networkInterface_(settings.networkInterface),
      sendRateLimiter_(settings.sendRateLimiter),
      receiveRateLimiter_(settings.receiveRateLimiter) {}

CurlHttpClient::~CurlHttpClient() = default;

std::shared_ptr<HttpResponse> CurlHttpClient::makeRequest(
    const std::shared_ptr<HttpRequest>& request) {
    if (LogEnabled(LogLevel::Debug)) {
        Log(LogLevel::Debug, kTag, "request(%p) enter makeRequest",
            static_cast<void*>(request.get()));
    }
    // curl keeps only a pointer to this list, so it must outlive curl_easy_perform. Headers with
    // empty values are not sent at all.
    CurlHeaderList headerLines;
    for (const auto& [name, value] : request->Headers()) {
        if (!value.empty())
            headerLines.Append(name + ": " + value);
    }

    auto response = std::make_shared<HttpResponse>(request);
    const std::shared_ptr<std::iostream>& requestBody = request->Body();
    // The read position is kept so the stream can be put back after the attempt and OnSeek can
    // rewind to it. tellg gives -1 when the stream has already failed.
    const std::streampos requestBodyStart = requestBody ? requestBody->tellg() : std::streampos(-1);

    HandleLease handle(pool_);
    // When the pool cannot make a handle, the response still gets a status, a message and an empty
    // body, so callers can always read Body().
    if (!handle.Get()) {
        response->SetStatusCode(CurlFailureStatus(CURLE_FAILED_INIT));
        response->SetStatusMessage(curl_easy_strerror(CURLE_FAILED_INIT));
        response->SetBody(std::make_shared<std::stringstream>());
        return response;
    }
    CURL* curl = handle.Get();
    if (LogEnabled(LogLevel::Debug)) {
        Log(LogLevel::Debug, kTag, "request(%p) acquire curl handle:%p",
            static_cast<void*>(request.get()), static_cast<void*>(curl));
    }

    TransferContext context;
    context.client = this;
    context.handle = curl;
    context.request = request.get();
    context.response = response.get();
    context.progress = request->Progress();
    context.progressUserData = request->ProgressUserData();
    context.checkCrc64 = request->CheckCrc64();
    if (requestBody && requestBodyStart != std::streampos(-1))
        context.requestBodyStart = static_cast<std::int64_t>(requestBodyStart);
    if (request->HasHeader("Content-Length")) {
        // An unparsable Content-Length leaves -1, which disables both the upload size hint and the
        // read cap in ReadRequestBody.
        context.expectedTotal = ParseSigned(request->Header("Content-Length"), -1);
    }

    const std::string url = request->Url().ToString();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // GET is curl's default. UPLOAD for PUT, and POST without post fields, both make curl pull the
    // body through OnRead.
    switch (request->Method()) {
        case HttpMethod::Head:
            curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
            break;
        case HttpMethod::Post:
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            break;
        case HttpMethod::Put:
            curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
            break;
        case HttpMethod::Delete:
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "DELETE");
            break;
        default:
            break;
    }
    // Without the size curl would frame an upload of unknown length as chunked and send that
    // beside our "Content-Length"; telling it the size keeps the framing to the header alone.
    if (context.expectedTotal >= 0 &&
        (request->Method() == HttpMethod::Put || request->Method() == HttpMethod::Post)) {
        // For example, a PUT with Content-Length "1048576" sets CURLOPT_INFILESIZE_LARGE to
        // 1048576.
        const auto size = static_cast<curl_off_t>(context.expectedTotal);
        curl_easy_setopt(curl,
                         request->Method() == HttpMethod::Put ? CURLOPT_INFILESIZE_LARGE
                                                              : CURLOPT_POSTFIELDSIZE_LARGE,
                         size);
    }
    curl_easy_setopt(curl, CURLOPT_USERAGENT, userAgent_.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerLines.Get());
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &CurlHttpClient::OnHeader);
    // The context lives on this stack frame. This works because curl_easy_perform is synchronous
    // and calls back only while it runs.
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &context);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CurlHttpClient::OnWrite);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &context);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &CurlHttpClient::OnRead);
    curl_easy_setopt(curl, CURLOPT_READDATA, &context);
    // curl resends a request itself when a reused connection turns out to be closed, and must
    // then rewind the body.
    curl_easy_setopt(curl, CURLOPT_SEEKFUNCTION, &CurlHttpClient::OnSeek);
    curl_easy_setopt(curl, CURLOPT_SEEKDATA, &context);
    ApplyConnectionOptions(curl);
    if (LogEnabled(LogLevel::Info)) {
        curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &CurlHttpClient::OnDebug);
    }
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CurlHttpClient::OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &context);
    // curl calls the XFERINFOFUNCTION only when progress is switched on. OnProgress depends on
    // that call to follow rate changes and to abort a disabled client.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    // Starting from an error code means an exception thrown by ApplySpeedLimits or
    // curl_easy_perform never reads as success. NoteCallbackFailure then supplies the message.
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    try {
        ApplySpeedLimits(context);
        result = curl_easy_perform(curl);
    } catch (...) {
        NoteCallbackFailure(context);
    }
    long responseCode = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &responseCode);
    if (result == CURLE_OK) {
        response->SetStatusCode(static_cast<std::int32_t>(responseCode));
    } else if (context.callbackFailure) {
        response->SetStatusCode(kCallbackFailedStatus);
        response->SetStatusMessage("A transfer callback failed: " + *context.callbackFailure);
    } else if (context.requestBodyShort) {
        response->SetStatusCode(kRequestBodyShortStatus);
        // For example, with Content-Length 1048576 and a stream that ran dry after 524288 bytes,
        // the message reads "ended after 524288 of the 1048576 bytes".
        response->SetStatusMessage(
            "The request body ended after " + std::to_string(context.transferred) + " of the " +
            std::to_string(context.expectedTotal) +
            " bytes its Content-Length announced: the file it is read from shrank.");
    } else {
        response->SetStatusCode(CurlFailureStatus(result));
        std::string message = curl_easy_strerror(result);
        if (result == kCurlWriteError)
            message += WriteFailureCause(*response);
        // Say which check refused the server, and for which host, rather than curl's summary.
        if (const CertificateFailure refused = CertificateFailureOf(curl, result, caFile_))
            message = DescribeCertificateFailure(refused);
        response->SetStatusMessage(std::move(message));
    }

    // The CRC-64 of the bytes sent is reported for PUT and POST, and that of the bytes received
    // otherwise. The byte count is reported in both cases.
    const bool sendsBody =
        request->Method() == HttpMethod::Put || request->Method() == HttpMethod::Post;
    request->SetTransferStatistics(sendsBody ? context.sentCrc64 : context.receivedCrc64,
                                   context.transferred);
    // The handle goes back before the streams are touched, so a waiting caller can start sooner.
    // The lease destructor then finds it empty.
    handle.Return();

    if (const auto& body = response->Body()) {
        body->flush();
        // responseBodyStart is set only in WriteResponseBody, when a 2xx body stream has been
        // opened. Error bodies in memory are left as they are.
        if (result != CURLE_OK && context.responseBodyStart >= 0) {
            if (LogEnabled(LogLevel::Debug)) {
                Log(LogLevel::Debug, kTag,
                    "request(%p) setResponseBody, tellp:%lld, recvBodyPos:%lld",
                    static_cast<void*>(request.get()), static_cast<long long>(body->tellp()),
                    static_cast<long long>(context.responseBodyStart));
            }
            // A retry writes over the partial data instead of after it.
            body->clear();
            body->seekp(context.responseBodyStart);
        }
    } else {
        // No data arrived (a HEAD, or an empty body), so an empty in-memory body is supplied.
        response->SetBody(std::make_shared<std::stringstream>());
    }
    if (requestBody && requestBodyStart != std::streampos(-1)) {
        // Reading to the end sets failbit, and seekg does nothing on a failed stream, so the state
        // must be cleared first.
        requestBody->clear();
        requestBody->seekg(requestBodyStart);
    }
    if (LogEnabled(LogLevel::Debug)) {
        Log(LogLevel::Debug, kTag, "request(%p) leave makeRequest, CURLcode:%d, ResponseCode:%d",
            static_cast<void*>(request.get()), static_cast<int>(result),
            static_cast<int>(responseCode));
    }
    return response;
}

// Runs on every request because Release calls curl_easy_reset, which drops every option set here.
// The string options point into members that live as long as the client.
void CurlHttpClient::ApplyConnectionOptions(CURL* curl) const {
    if (verifyTls_) {
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    }
    if (!caPath_.empty())
        curl_easy_setopt(curl, CURLOPT_CAPATH, caPath_.c_str());
    if (!caFile_.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile_.c_str());
    if (!proxyHost_.empty()) {
        const std::string proxy =
            std::string(proxyScheme_ == ProxyScheme::Https ? "https" : "http") + "://" + proxyHost_;
        curl_easy_setopt(curl, CURLOPT_PROXY, proxy.c_str());  // curl copies the text
        curl_easy_setopt(curl, CURLOPT_PROXYPORT, static_cast<long>(proxyPort_));
        curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxyUserName_.c_str());
        curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxyPassword_.c_str());
    }
    if (!networkInterface_.empty()) {
        curl_easy_setopt(curl, CURLOPT_INTERFACE, networkInterface_.c_str());
    }
}

// Limiters report KiB per second and curl expects bytes per second; for example, a rate of 512
// becomes 524288. The rate is also stored in the context so FollowSpeedLimits can detect a change.
void CurlHttpClient::ApplySpeedLimits(TransferContext& context) const {
    if (sendRateLimiter_) {
        context.sendSpeedKiB = sendRateLimiter_->RateKiBPerSecond();
        curl_easy_setopt(context.handle, CURLOPT_MAX_SEND_SPEED_LARGE,
                         static_cast<curl_off_t>(context.sendSpeedKiB) * 1024);
    }
    if (receiveRateLimiter_) {
        context.receiveSpeedKiB = receiveRateLimiter_->RateKiBPerSecond();
        curl_easy_setopt(context.handle, CURLOPT_MAX_RECV_SPEED_LARGE,
                         static_cast<curl_off_t>(context.receiveSpeedKiB) * 1024);
    }
}

std::size_t CurlHttpClient::OnHeader(char* data, std::size_t size, std::size_t count,
                                     void* userData) {
    auto* context = static_cast<TransferContext*>(userData);
    const std::size_t length = size * count;
    try {
        StoreHeaderLine(*context, std::string_view(data, length));
    } catch (...) {
        NoteCallbackFailure(*context);
        // Returning any count other than length makes curl stop with a write error. makeRequest
        // then reports the recorded exception instead.
        return 0;
    }
    return length;
}

void CurlHttpClient::StoreHeaderLine(TransferContext& context, std::string_view line) {
    if (auto field = ParseHeaderLine(line)) {
        context.response->SetHeader(std::move(field->name), std::move(field->value));
    } else if (line == "\r\n" && context.response->HasHeader("Content-Length")) {
        curl_off_t contentLength = -1;
        curl_easy_getinfo(context.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &contentLength);
        context.expectedTotal = static_cast<std::int64_t>(contentLength);
    }
}

std::size_t CurlHttpClient::OnWrite(char* data, std::size_t size, std::size_t count,
                                    void* userData) {
    auto* context = static_cast<TransferContext*>(userData);
    const std::size_t length = size * count;
    // A refusal here fails the transfer before any stream is chosen.
    if (!context || !context->response || length == 0)
        return kWriteRefused;
    try {
        return WriteResponseBody(*context, data, length);
    } catch (...) {
        NoteCallbackFailure(*context);
        return kWriteRefused;
    }
}

std::size_t CurlHttpClient::WriteResponseBody(TransferContext& context, const char* data,
                                              std::size_t length) {
    HttpResponse& response = *context.response;
    // The first data chunk chooses the sink. A 2xx status gets a stream from the request's
    // factory; any other status, such as 404, gets a fresh stringstream.
    if (context.firstData) {
        long responseCode = 0;
        curl_easy_getinfo(context.handle, CURLINFO_RESPONSE_CODE, &responseCode);
        if (responseCode / 100 == 2) {
            response.SetBody(context.request->ResponseStreamFactory()());
            if (const auto& body = response.Body()) {
                // This position is where makeRequest seeks back to after a failed attempt, so a
                // retry overwrites rather than appends.
                context.responseBodyStart = static_cast<std::int64_t>(body->tellp());
                if (LogEnabled(LogLevel::Debug)) {
                    Log(LogLevel::Debug, kTag, "request(%p) setResponseBody, recvBodyPos:%lld",
                        static_cast<void*>(context.request),
                        static_cast<long long>(context.responseBodyStart));
                }
            }
        } else {
            // Error documents always land in memory, whatever the caller's stream is.
            response.SetBody(std::make_shared<std::stringstream>());
        }
        context.firstData = false;
    }
    const auto& body = response.Body();
    if (!body || body->fail())
        return kWriteRefused - 1;
    body->write(data, static_cast<std::streamsize>(length));
    if (body->bad())
        return kWriteRefused - 2;

    // Counters, progress and CRC-64 move only after the bytes are in the stream.
    context.transferred += static_cast<std::int64_t>(length);
    if (context.progress) {
        context.progress(length, context.transferred, context.expectedTotal,
                         context.progressUserData);
    }
    if (context.checkCrc64) {
        // The CRC-64 is chained across chunks, so it equals the CRC of the whole body received.
        context.receivedCrc64 = orlo::crc64::Crc64Update(context.receivedCrc64, data, length);
    }
    return length;
}

std::size_t CurlHttpClient::OnRead(char* data, std::size_t size, std::size_t count,
                                   void* userData) {
    auto* context = static_cast<TransferContext*>(userData);
    // Zero tells curl the body has ended.
    if (!context || !context->request)
        return 0;
    try {
        return ReadRequestBody(*context, data, size * count);
    } catch (...) {
        NoteCallbackFailure(*context);
        // Makes curl stop with an aborted-by-callback code instead of sending a truncated body.
        return CURL_READFUNC_ABORT;
    }
}

std::size_t CurlHttpClient::ReadRequestBody(TransferContext& context, char* data,
                                            std::size_t wanted) {
    const auto& body = context.request->Body();
    std::size_t got = 0;
    if (body && wanted > 0) {
        // Stop at the announced length even when the stream holds more (a part of a file).
        std::int64_t left = -1;
        // For example, with expectedTotal 1000, transferred 900 and wanted 524288, left is 100 and
        // only 100 bytes are read. At transferred 1000 the cap becomes 0 and the read returns 0,
        // which ends the body. With no positive total, the stream is read to its end.
        if (context.expectedTotal > 0) {
            left = context.expectedTotal - context.transferred;
            wanted = static_cast<std::size_t>(
                std::max<std::int64_t>(0, std::min<std::int64_t>(left, wanted)));
        }
        body->read(data, static_cast<std::streamsize>(wanted));
        got = static_cast<std::size_t>(body->gcount());
        // For example, a Content-Length of 1000 over a stream holding 600 bytes reads 0 bytes with
        // 400 left. That aborts the transfer and marks it short.
        if (got == 0 && left > 0) {
            // The file under the stream shrank. Waiting would only end in the stall time-out,
            // attempt after attempt, and no attempt can send what is no longer there.
            context.requestBodyShort = true;
            return CURL_READFUNC_ABORT;
        }
    }
    // A read that returns less than was asked is normal; curl asks again for the rest.
    context.transferred += static_cast<std::int64_t>(got);
    if (context.progress) {
        context.progress(got, context.transferred, context.expectedTotal, context.progressUserData);
    }
    if (context.checkCrc64) {
        context.sentCrc64 = orlo::crc64::Crc64Update(context.sentCrc64, data, got);
    }
    return got;
}

int CurlHttpClient::OnSeek(void* userData, curl_off_t offset, int origin) {
    auto* context = static_cast<TransferContext*>(userData);
    // Only absolute seeks from a known body start are supported; anything else reports that
    // seeking cannot be done.
    if (!context || !context->request || origin != SEEK_SET || offset < 0 ||
        context->requestBodyStart < 0 || !context->request->Body()) {
        return CURL_SEEKFUNC_CANTSEEK;
    }
    try {
        std::iostream& body = *context->request->Body();
        body.clear();
        // The offset counts from the body's start. The stream is therefore set to that start and
        // then read forward, so the skipped bytes still go into the CRC-64.
        body.seekg(static_cast<std::streamoff>(context->requestBodyStart));
        if (!body)
            return CURL_SEEKFUNC_FAIL;
        // The attempt starts again from the body's start: its count and CRC-64 too. Bytes before
        // the offset count as sent, so they are read through once more.
        context->transferred = 0;
        context->sentCrc64 = 0;
        // The scratch buffer holds at most 64 KiB. For example, an offset of 100000 reads 65536
        // and then 34464 bytes; an offset of 0 makes an empty buffer and skips the loop.
        std::vector<char> skipped(static_cast<std::size_t>(std::min<curl_off_t>(offset, 65536)));
        while (context->transferred < offset) {
            const std::streamsize piece = static_cast<std::streamsize>(std::min<std::int64_t>(
                offset - context->transferred, static_cast<std::int64_t>(skipped.size())));
            body.read(skipped.data(), piece);
            const auto got = static_cast<std::size_t>(body.gcount());
            // The stream ended before the offset, so the requested position cannot be reached.
            if (got == 0)
                return CURL_SEEKFUNC_FAIL;
            if (context->checkCrc64)
                context->sentCrc64 =
                    orlo::crc64::Crc64Update(context->sentCrc64, skipped.data(), got);
            context->transferred += static_cast<std::int64_t>(got);
        }
        return CURL_SEEKFUNC_OK;
    } catch (...) {
        NoteCallbackFailure(*context);
        return CURL_SEEKFUNC_FAIL;
    }
}

int CurlHttpClient::OnProgress(void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* context = static_cast<TransferContext*>(userData);
    if (!context || !context->client)
        return 0;
    // A nonzero return aborts the transfer. This is how a client whose IsEnabled reports false
    // cancels transfers already running.
    if (!context->client->IsEnabled())
        return 1;
    try {
        context->client->FollowSpeedLimits(*context);
    } catch (...) {
        NoteCallbackFailure(*context);
        return 1;
    }
    return 0;
}

void CurlHttpClient::FollowSpeedLimits(TransferContext& context) const {
    if (sendRateLimiter_) {
        const std::int32_t rate = sendRateLimiter_->RateKiBPerSecond();
        // curl is called only when the limiter's rate has changed since the last callback, so most
        // progress calls cost nothing.
        if (rate != context.sendSpeedKiB) {
            context.sendSpeedKiB = rate;
            curl_easy_setopt(context.handle, CURLOPT_MAX_SEND_SPEED_LARGE,
                             static_cast<curl_off_t>(rate) * 1024);
        }
    }
    if (receiveRateLimiter_) {
        const std::int32_t rate = receiveRateLimiter_->RateKiBPerSecond();
        if (rate != context.receiveSpeedKiB) {
            context.receiveSpeedKiB = rate;
            curl_easy_setopt(context.handle, CURLOPT_MAX_RECV_SPEED_LARGE,
                             static_cast<curl_off_t>(rate) * 1024);
        }
    }
}

// Routes curl's verbose output to the log: informational text at Info, headers in both directions
// at Debug, and body data not at all. The data is not NUL-terminated, hence the %.*s with an
// explicit length. curl requires a return of 0.
int CurlHttpClient::OnDebug(CURL* handle, curl_infotype type, char* data, std::size_t size, void*) {
    const int length = static_cast<int>(size);
    switch (type) {
        case CURLINFO_TEXT:
            Log(LogLevel::Info, kTag, "handle(%p)=> Info: %.*s", handle, length, data);
            break;
        case CURLINFO_HEADER_IN:
            Log(LogLevel::Debug, kTag, "handle(%p)=> Recv header: %.*s", handle, length, data);
            break;
        case CURLINFO_HEADER_OUT:
            Log(LogLevel::Debug, kTag, "handle(%p)=> Send header: %.*s", handle, length, data);
            break;
        default:
            break;
    }
    return 0;
}

}  // namespace CloudStorage::OSS
