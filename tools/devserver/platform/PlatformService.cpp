/*
 * Wires the platform service into an httplib server. Impl owns the options, the fault plan, the
 * SQLite catalogue (seeded with demo data when it has no accounts) and the key authority over it;
 * while an object store is connected, it also owns the file checks and package files. Each POST
 * route reads its own body up to 1 MiB, applies the planned faults, opens the envelope of its kind
 * and passes the JSON to a handler, whose answer becomes the response body plus a result-code
 * header. GET routes serve generated game icons and two static pages, and the logger reports each
 * request before calling EndMarkedConnection.
 */
#include "platform/PlatformService.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <thread>

#include "common/AdminAccess.h"
#include "common/MessageFraming.h"

#include "platform/Catalogue.h"
#include "platform/CatalogueRequests.h"
#include "platform/DemoCatalogue.h"
#include "platform/IconRenderer.h"
#include "platform/IssuedKeyAuthority.h"
#include "platform/PlatformFaults.h"
#include "platform/RequestEnvelope.h"
#include "platform/SignInRequest.h"
#include "platform/StorageKeyRequest.h"
#include "platform/WebPages.h"

namespace orlo::devserver {
namespace {

// 1 << 20 is 1 048 576 bytes; the same value is the streaming limit in Route and httplib's payload
// limit.
constexpr std::size_t kMaxRequestBody = 1 << 20;
constexpr const char* kResultCodeHeader = "X-Orlo-Result-Code";
// Slow answers (injected delays) each hold a worker while they wait.
constexpr std::size_t kServerThreads = 32;

using RequestHandler = std::function<ServiceAnswer(const RequestJson&)>;

// Any std::exception thrown while opening the envelope or inside the handler is logged to stderr
// and becomes an internal-error refusal, so the client still gets a result code.
ServiceAnswer Answer(const std::string& body, EnvelopeKind kind, const RequestHandler& handle) {
    try {
        auto opened = OpenEnvelope(body, kind);
        if (auto* refusal = std::get_if<ServiceAnswer>(&opened))
            return *refusal;
        return handle(std::get<RequestJson>(opened));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "orlo-devserver platform: %s\n", error.what());
        return Refuse(kInternalError, "服务内部错误");
    }
}

}  // namespace

struct PlatformService::Impl {
    explicit Impl(PlatformOptions platformOptions)
        : options(std::move(platformOptions)),
          catalogue(options.dataDirectory / "platform.sqlite3",
                    BuildPipeline{options.buildStepSeconds}),
          keys(catalogue) {
        // Demo data goes only into a catalogue without accounts, so a restart over an existing
        // data directory keeps what was stored.
        if (!catalogue.HasAccounts())
            SeedDemoCatalogue(catalogue);
    }

    // The body is read here, not by httplib: httplib refuses form bodies above its compiled
    // limit of a few KiB with a bare 413, far below what a version description may take.
    void Route(httplib::Server& server, const char* path, EnvelopeKind kind,
               RequestHandler handle) {
        server.Post(path, [this, kind, handle = std::move(handle)](
                              const httplib::Request& request, httplib::Response& response,
                              const httplib::ContentReader& reader) {
            // Conflicting framing is answered 400 before any body is read, and the connection is
            // closed after that answer.
            if (HasConflictingFraming(request)) {
                response.status = 400;
                CloseAfterAnswer(response);
                return;
            }
            std::string body;
            const bool whole = reader([&body](const char* data, std::size_t length) {
                // The limit test is written as a subtraction so the sum cannot overflow;
                // body.size() never exceeds the limit, so the subtraction cannot wrap. For
                // example, with 1 048 000 bytes already read, a 1 000-byte chunk is refused, and
                // returning false stops the read.
                if (length > kMaxRequestBody - body.size())
                    return false;
                body.append(data, length);
                return true;
            });
            // A body that was not read whole is answered 413, and the connection is closed.
            if (!whole) {
                response.status = 413;
                CloseAfterAnswer(response);
                return;
            }
            // Faults wrap only the handling: the whole body has been read before any delay or
            // status applies.
            WithFaults(request, response, [&] {
                const ServiceAnswer answer = Answer(body, kind, handle);
                response.set_header(kResultCodeHeader, std::to_string(answer.resultCode));
                response.set_content(answer.body, "application/json; charset=utf-8");
            });
        });
    }

    // Runs `serve` under the injected faults planned for this request.
    template <typename Serve>
    void WithFaults(const httplib::Request& request, httplib::Response& response, Serve&& serve) {
        // A planned status ends the request after the first delay: serve never runs and the late
        // delay is not waited, so the answer carries that status and no body.
        const PlatformFaults::Plan plan = faults.PlanFor(request.path);
        std::this_thread::sleep_for(plan.delayBefore);
        if (plan.status) {
            response.status = *plan.status;
            return;
        }
        serve();
        std::this_thread::sleep_for(plan.delayAfter);
    }

    void RegisterAdmin(httplib::Server& server) {
        server.Post("/_admin/faults",
                    [this](const httplib::Request& request, httplib::Response& response) {
                        // Both admin routes act only when AdmitAdmin allows the request. Faults
                        // change under their own mutex, so this can run while other requests are
                        // being planned.
                        if (!AdmitAdmin(request, response))
                            return;
                        if (const auto error = faults.Configure(request.body)) {
                            response.status = 400;
                            response.set_content(*error + "\n", "text/plain");
                            return;
                        }
                        // An empty JSON object means the faults were added; an unreadable body
                        // gets 400 with the error text.
                        response.set_content("{}", "application/json");
                    });
        server.Delete("/_admin/faults",
                      [this](const httplib::Request& request, httplib::Response& response) {
                          if (AdmitAdmin(request, response))
                              faults.Clear();
                      });
    }

    // Members are initialised in this order: catalogue reads options.dataDirectory, and keys
    // refers to catalogue. Declared last, files and checks are destroyed before the catalogue that
    // the checks thread writes to.
    PlatformOptions options;
    PlatformFaults faults;
    Catalogue catalogue;
    IssuedKeyAuthority keys;
    // Set while an object store is connected.
    std::unique_ptr<PackageFileChecks> checks;
    std::optional<PackageFiles> files;
};

PlatformService::PlatformService(PlatformOptions options)
    : impl_(std::make_unique<Impl>(std::move(options))) {}

PlatformService::~PlatformService() = default;

KeyAuthority& PlatformService::Keys() {
    return impl_->keys;
}

void PlatformService::ConnectObjectStore(PackageObjects* objects) {
    Impl& impl = *impl_;
    // files is reset first because it refers to *checks. Resetting checks stops its thread and
    // drops any queued checks.
    impl.files.reset();
    impl.checks.reset();
    if (objects) {
        // Each connected store gets a new checks thread, bound to this catalogue.
        impl.checks = std::make_unique<PackageFileChecks>(impl.catalogue, *objects);
        impl.files.emplace(PackageFiles{*objects, *impl.checks});
    }
}

void PlatformService::Register(httplib::Server& server) {
    Impl& impl = *impl_;
    Catalogue& catalogue = impl.catalogue;
    // Read once here: every package registered through this server gets this build outcome.
    const BuildOutcome outcome =
        impl.options.failBuilds ? BuildOutcome::Failure : BuildOutcome::Success;
    const StorageGrant grant{impl.options.storageEndpoint};
    const std::string publicUrl = impl.options.publicUrl;

    server.set_payload_max_length(kMaxRequestBody);
    // httplib calls this factory for its worker pool; each request, including one sleeping in an
    // injected delay, occupies one of the 32 threads.
    server.new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
    impl.RegisterAdmin(server);
    impl.Route(server, "/Handler/Data.ashx", EnvelopeKind::Account,
               [&catalogue](const RequestJson& r) { return HandleSignIn(catalogue, r); });
    impl.Route(server, "/Game/GameIdNames", EnvelopeKind::Plain,
               [&catalogue](const RequestJson& r) { return HandleGameList(catalogue, r); });
    impl.Route(server, "/BoxExtension/Packages", EnvelopeKind::Plain,
               [&catalogue](const RequestJson& r) { return HandlePackageList(catalogue, r); });
    impl.Route(server, "/BoxExtension/AppVersionName", EnvelopeKind::Plain,
               [&catalogue](const RequestJson& r) { return HandleVersionName(catalogue, r); });
    impl.Route(server, "/BoxExtension/AppVersion", EnvelopeKind::Plain,
               [&catalogue](const RequestJson& r) { return HandleAddVersion(catalogue, r); });
    impl.Route(server, "/BoxExtension/AppVersiond", EnvelopeKind::Plain,
               [&catalogue](const RequestJson& r) { return HandleDeleteVersion(catalogue, r); });
    impl.Route(server, "/BoxExtension/packaged", EnvelopeKind::Checked,
               [&catalogue](const RequestJson& r) { return HandleDeletePackage(catalogue, r); });
    // This handler captures impl rather than the catalogue so it sees the files connected at call
    // time, and passes null when no store is connected.
    impl.Route(server, "/BoxExtension/Package", EnvelopeKind::Checked,
               [&impl, outcome](const RequestJson& r) {
                   return HandleRegisterPackage(impl.catalogue, r, outcome,
                                                impl.files ? &*impl.files : nullptr);
               });
    impl.Route(server, "/CloudOss/GameSts", EnvelopeKind::Checked,
               [&catalogue, grant](const RequestJson& r) {
                   return HandleStorageCredentials(catalogue, r, grant);
               });
    impl.Route(server, "/Box/GameInfo", EnvelopeKind::Plain,
               [&catalogue, publicUrl](const RequestJson& r) {
                   return HandleGameInfo(catalogue, r, publicUrl);
               });

    // The pattern allows 1 to 9 digits, so stoi cannot overflow: 999999999 fits in an int.
    server.Get(R"(/GameIcon/(\d{1,9})\.png)",
               [&impl, &catalogue](const httplib::Request& request, httplib::Response& response) {
                   impl.WithFaults(request, response, [&] {
                       const int gameId = std::stoi(request.matches[1].str());
                       // Icons are served only for games in the catalogue; other ids get 404.
                       if (!catalogue.FindGame(gameId)) {
                           response.status = 404;
                           return;
                       }
                       response.set_content(RenderGameIconPng(static_cast<std::uint32_t>(gameId)),
                                            "image/png");
                   });
               });
    // The static pages are registered outside WithFaults, so injected faults never touch them.
    server.Get("/guide/index.html", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(DeveloperGuidePage(), "text/html; charset=utf-8");
    });
    server.Get("/ForgetPw/Index", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(PasswordResetPage(), "text/html; charset=utf-8");
    });

    const bool logRequests = impl.options.logRequests;
    server.set_logger(
        [logRequests](const httplib::Request& request, const httplib::Response& response) {
            if (logRequests) {
                // Only POST answers that reached Answer carry the header, so 400, 413 and injected
                // statuses are logged without a resultCode.
                const std::string resultCode = response.get_header_value(kResultCodeHeader);
                std::fprintf(stderr, "platform %s %s %s -> %d%s%s\n", request.remote_addr.c_str(),
                             request.method.c_str(), request.path.c_str(), response.status,
                             resultCode.empty() ? "" : " resultCode=", resultCode.c_str());
            }
            // Runs for every request, whether or not logging is on.
            EndMarkedConnection(request, response);
        });
}

}  // namespace orlo::devserver
