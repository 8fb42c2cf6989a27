// orlo-devserver: stand-in for the platform service and the object storage service, for
// development and tests. Both listen on loopback; port 0 picks a free port. On start it prints
//   orlo-devserver platform http://HOST:PORT
//   orlo-devserver storage HOST:PORT
//   orlo-devserver ready
// and serves until SIGINT or SIGTERM. With --tls both serve https, the storage line reads
// "https://HOST:PORT", and a line "orlo-devserver ca PATH" names the CA file to trust.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <httplib.h>
#include <CLI/CLI.hpp>

#include "common/TlsFiles.h"
#include "platform/PlatformService.h"
#include "storage/StorageService.h"

namespace {

// Set by main just before the signal handlers are installed and read by StopOnSignal, which skips
// whichever is still null.
httplib::Server* gPlatformServer = nullptr;
httplib::Server* gStorageServer = nullptr;

void StopOnSignal(int) {
    // httplib's stop() only flips flags and shuts the listening socket down.
    if (gPlatformServer)
        gPlatformServer->stop();
    if (gStorageServer)
        gStorageServer->stop();
}

// Returns the port actually listened on, or -1. With port 0 httplib picks a free port and returns
// it; otherwise the requested port is echoed on success, e.g. 8711 gives 8711.
int Bind(httplib::Server& server, const std::string& host, int port) {
    return port == 0 ? server.bind_to_any_port(host)
                     : (server.bind_to_port(host, port) ? port : -1);
}

// The names an https client may use for this machine: the loopback names, the storage bucket in
// front of "localhost" (virtual-host addressing), and the listening address.
std::vector<std::string> TlsHosts(const std::string& listenHost) {
    std::vector<std::string> hosts = {"127.0.0.1", "localhost", "bucket-qv-game.localhost"};
    // Wildcard addresses and names already in the list are not added; any other listening address
    // becomes a further host of the certificate.
    if (listenHost != "127.0.0.1" && listenHost != "localhost" && listenHost != "0.0.0.0" &&
        listenHost != "::") {
        hosts.push_back(listenHost);
    }
    return hosts;
}

// Both kinds come back as the base class. An SSLServer that cannot load the certificate or key is
// not caught here but later, by is_valid.
std::unique_ptr<httplib::Server> MakeServer(const orlo::devserver::TlsFiles* tls) {
    if (!tls)
        return std::make_unique<httplib::Server>();
    return std::make_unique<httplib::SSLServer>(tls->serverCertificate.c_str(),
                                                tls->serverKey.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"orlo-devserver: stand-in platform and object storage services"};
    std::string dataDir = "devserver-data";
    std::string host = "127.0.0.1";
    int platformPort = 8710;
    int storagePort = 8711;
    bool quiet = false;
    double buildStepSeconds = 20.0;
    bool failBuilds = false;
    std::vector<std::string> storageKeys;
    bool etagsFromCrc64 = false;
    bool discardBodies = false;
    bool tls = false;
    int listPartsPageSize = 1000;
    // The last --data-dir wins, so a wrapper's default can be overridden (restart tests).
    app.add_option("--data-dir", dataDir, "Folder for the catalogue database and stored objects")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--host", host, "Address to listen on");
    app.add_option("--platform-port", platformPort, "Platform service port (0: any free port)");
    app.add_option("--storage-port", storagePort, "Object storage port (0: any free port)");
    app.add_flag("--quiet", quiet, "Do not log one line per request");
    app.add_option("--build-step-seconds", buildStepSeconds,
                   "Seconds per state of the simulated package build");
    app.add_flag("--fail-builds", failBuilds, "Builds of newly registered packages fail");
    app.add_option(
        "--storage-key", storageKeys,
        "Long-term storage key ID:SECRET accepted without a security token (repeatable)");
    app.add_flag("--etag-from-crc64", etagsFromCrc64,
                 "Make storage ETags from the CRC-64 and size instead of the MD5 (less CPU)");
    app.add_flag("--discard-bodies", discardBodies,
                 "Check uploaded bodies (signature, CRC-64) but keep only their size, not their "
                 "bytes: for benchmarks; such objects read back as zeros and fail a CRC check");
    app.add_flag("--tls", tls,
                 "Serve both services over https with a certificate of a private CA made in "
                 "the data folder on first start (its path is printed)");
    app.add_option("--list-parts-page-size", listPartsPageSize,
                   "Most parts in one ListParts answer (default 1000)")
        ->check(CLI::Range(1, 1000));
    // CLI11_PARSE returns from main itself on a parse error or on --help, so nothing below runs
    // then.
    CLI11_PARSE(app, argc, argv);
    std::map<std::string, std::string> longTermStorageKeys;
    for (const std::string& key : storageKeys) {
        // Splits at the first colon, so the secret may itself hold colons: "AK:s:x" gives ID "AK"
        // and secret "s:x". An empty ID is refused, an empty secret is not, and a repeated ID
        // keeps its last secret.
        const auto colon = key.find(':');
        if (colon == std::string::npos || colon == 0) {
            std::fprintf(stderr, "orlo-devserver: --storage-key wants ID:SECRET, got %s\n",
                         key.c_str());
            return 1;
        }
        longTermStorageKeys[key.substr(0, colon)] = key.substr(colon + 1);
    }

    // Made before the TLS files and the services, which all put their files under it.
    std::filesystem::create_directories(dataDir);
    std::optional<orlo::devserver::TlsFiles> tlsFiles;
    if (tls) {
        try {
            tlsFiles = orlo::devserver::PrepareTlsFiles(std::filesystem::path(dataDir) / "tls",
                                                        TlsHosts(host));
        } catch (const std::exception& error) {
            std::fprintf(stderr, "orlo-devserver: %s\n", error.what());
            return 1;
        }
    }
    // Both servers serve the same certificate and key, whose host list is meant for both.
    const std::unique_ptr<httplib::Server> platformServerOwner =
        MakeServer(tlsFiles ? &*tlsFiles : nullptr);
    const std::unique_ptr<httplib::Server> storageServerOwner =
        MakeServer(tlsFiles ? &*tlsFiles : nullptr);
    httplib::Server& platformServer = *platformServerOwner;
    httplib::Server& storageServer = *storageServerOwner;
    // Checked before binding, so an unusable certificate ends the program before any port is
    // taken.
    if (!platformServer.is_valid() || !storageServer.is_valid()) {
        std::fprintf(stderr, "orlo-devserver: cannot use the TLS certificate in %s\n",
                     (std::filesystem::path(dataDir) / "tls").c_str());
        return 1;
    }

    // Binding here, before anything is printed, makes the printed ports the real ones even when 0
    // asked for any free port. A client that waits for "ready" therefore finds both sockets
    // listening.
    const int boundStoragePort = Bind(storageServer, host, storagePort);
    const int boundPlatformPort = Bind(platformServer, host, platformPort);
    if (boundStoragePort < 0 || boundPlatformPort < 0) {
        // The message gives the requested ports, platform first, not the bound ones.
        std::fprintf(stderr, "orlo-devserver: cannot listen on %s (ports %d, %d)\n", host.c_str(),
                     platformPort, storagePort);
        return 1;
    }
    const std::string scheme = tls ? "https://" : "http://";
    // Plain storage keeps the bare HOST:PORT form; https needs its scheme in the endpoint.
    const std::string storageEndpoint =
        (tls ? scheme : std::string()) + host + ":" + std::to_string(boundStoragePort);
    const std::string platformUrl = scheme + host + ":" + std::to_string(boundPlatformPort);

    orlo::devserver::PlatformService platform({.dataDirectory = dataDir,
                                               .publicUrl = platformUrl,
                                               .storageEndpoint = storageEndpoint,
                                               .logRequests = !quiet,
                                               .buildStepSeconds = buildStepSeconds,
                                               .failBuilds = failBuilds});
    // Built after the platform because it takes the platform's keys.
    orlo::devserver::StorageService storage({.dataDirectory = dataDir,
                                             .keys = platform.Keys(),
                                             .logRequests = !quiet,
                                             .longTermKeys = longTermStorageKeys,
                                             .contentMd5ETags = !etagsFromCrc64,
                                             .keepBodyBytes = !discardBodies,
                                             .listPartsPageSize = listPartsPageSize});
    // The platform keeps a pointer into storage. It is cleared again at the end, because storage,
    // declared later, is destroyed first.
    platform.ConnectObjectStore(&storage.Objects());
    platform.Register(platformServer);
    storage.Register(storageServer);

    // Set before std::signal, so the handler finds both servers once installed.
    gPlatformServer = &platformServer;
    gStorageServer = &storageServer;
    std::signal(SIGINT, StopOnSignal);
    std::signal(SIGTERM, StopOnSignal);

    std::printf("orlo-devserver platform %s\n", platformUrl.c_str());
    std::printf("orlo-devserver storage %s\n", storageEndpoint.c_str());
    if (tlsFiles) {
        std::printf("orlo-devserver ca %s\n",
                    std::filesystem::absolute(tlsFiles->authorityCertificate).c_str());
    }
    std::printf("orlo-devserver ready\n");
    // Flushed because stdout into a pipe is fully buffered, and a parent waiting for "ready" would
    // otherwise not see these lines yet.
    std::fflush(stdout);

    // Storage listens on its own thread and the platform on this one. The lambda captures by
    // reference, so the thread must be joined before main's locals go away.
    std::thread storageThread([&] { storageServer.listen_after_bind(); });
    platformServer.listen_after_bind();
    // Platform listening has returned, normally from a signal that already stopped both. Stopping
    // storage again also covers platform listening ending on its own, so the join below returns.
    storageServer.stop();
    storageThread.join();
    platform.ConnectObjectStore(nullptr);
    return 0;
}
