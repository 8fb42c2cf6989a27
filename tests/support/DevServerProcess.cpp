/*
 * Starts an orlo-devserver child process for tests, learns its addresses from what it prints, and
 * gives tests ways to steer it. The constructor passes port 0 for both services, so the server
 * picks free ports and prints "orlo-devserver platform/storage/ca" lines followed by "ready". The
 * constructor reads those lines from a pipe into the fields that every later call depends on. The
 * fault calls post to each service's "/_admin/faults" endpoint. StoreObject signs a PUT with the
 * key the server was started with, and the destructor stops the child and deletes its data
 * directory.
 */
#include "DevServerProcess.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <string_view>

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace orlo::testing {
namespace {

std::filesystem::path MakeTemporaryDirectory(const char* prefix) {
    // mkdtemp swaps the trailing six X's in place for a unique suffix and creates the directory,
    // so the filled-in pattern is the path returned.
    std::string pattern = (std::filesystem::temp_directory_path() / prefix).string() + "XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    return pattern;
}

std::string DevServerBinary() {
    // An unset or empty variable falls back to the bare binary name.
    const char* path = std::getenv("ORLO_DEVSERVER");
    if (path && *path)
        return path;
    return "orlo-devserver";
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// A client for the server's admin endpoints, trusting its CA over https.
httplib::Client AdminClient(const std::string& url, const std::string& caFile) {
    httplib::Client client(url);
    if (!caFile.empty())
        client.set_ca_cert_path(caFile.c_str());
    return client;
}

// The long-term storage key every test server accepts, for tests that put objects in place.
constexpr const char* kSupportKeyId = "orlo-test-support";
constexpr const char* kSupportKeySecret = "orlo-test-support-secret";
constexpr const char* kPlatformBucket = "bucket-qv-game";

std::string Base64(const unsigned char* bytes, std::size_t length) {
    // Room for 4 characters per 3 input bytes plus the terminating NUL that EVP_EncodeBlock
    // writes; a 20-byte SHA-1 digest gives 4*7+1 = 29 bytes, of which 28 are kept.
    std::string text(4 * ((length + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes,
                                        static_cast<int>(length));
    text.resize(static_cast<std::size_t>(written));
    return text;
}

std::string HttpDateNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // By hand: strftime's names follow the locale, which a Qt application takes from the
    // environment.
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[64];
    // Gives the HTTP date form: weekday name, two-digit day, month name, four-digit year (tm_year
    // counts from 1900), time, then GMT.
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[utc.tm_wday],
                  utc.tm_mday, kMonths[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min,
                  utc.tm_sec);
    return text;
}

// The storage endpoint names its scheme only when it serves https.
std::string StorageAdminUrl(const std::string& endpoint) {
    return StartsWith(endpoint, "https://") ? endpoint : "http://" + endpoint;
}

}  // namespace

DevServerProcess::DevServerProcess(std::vector<std::string> extraArguments)
    : dataDirectory_(MakeTemporaryDirectory("orlo-devserver-")) {
    // Port 0 lets the kernel pick free ports, so several servers can run side by side; the storage
    // key is what StoreObject signs with.
    std::vector<std::string> arguments = {DevServerBinary(),
                                          "--data-dir",
                                          dataDirectory_.string(),
                                          "--platform-port",
                                          "0",
                                          "--storage-port",
                                          "0",
                                          "--quiet",
                                          "--storage-key",
                                          std::string(kSupportKeyId) + ":" + kSupportKeySecret};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());

    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        throw std::runtime_error("pipe failed");
    // The child writes its announcements to stdout, which is redirected into the pipe so the
    // parent can read them line by line.
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // Both original pipe ends are closed after dup2, leaving stdout as the child's only write
        // end.
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails; _exit skips the parent's copied atexit handlers and
        // buffers, and closing the pipe lets the parent's read loop end.
        _exit(127);
    }
    // The parent must drop its own write end, or fgets would never see end of file if the child
    // died before printing "ready".
    close(pipeEnds[1]);
    // Closes the read end on both the return and the throw paths.
    std::unique_ptr<FILE, int (*)(FILE*)> output(fdopen(pipeEnds[0], "r"), &fclose);
    char line[512];
    while (std::fgets(line, sizeof line, output.get())) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        if (StartsWith(text, "orlo-devserver platform ")) {
            // 24 is the length of "orlo-devserver platform ", so only the URL after it is kept.
            platformUrl_ = text.substr(24);
        } else if (StartsWith(text, "orlo-devserver storage ")) {
            storageEndpoint_ = text.substr(23);
        } else if (StartsWith(text, "orlo-devserver ca ")) {
            caFile_ = text.substr(18);
        } else if (text == "orlo-devserver ready") {
            return;
        }
    }
    // Reached when the pipe closes (child exited or exec failed) before "ready" arrived.
    throw std::runtime_error("orlo-devserver did not start: " + arguments[0]);
}

DevServerProcess::~DevServerProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        // Polls up to 50 times, 20 ms apart, giving the server about a second to exit on SIGTERM
        // before it is killed.
        for (int i = 0; i < 50; ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                break;
            }
            usleep(20'000);
        }
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            // The blocking wait reaps the killed child so it does not linger as a zombie.
            waitpid(pid_, nullptr, 0);
        }
    }
    std::error_code ignored;
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(dataDirectory_, ignored);
}

void DevServerProcess::ExportServiceAddresses() const {
    setenv("ORLO_ACCOUNT_SERVICE_URL", platformUrl_.c_str(), 1);
    setenv("ORLO_DEVELOPER_SERVICE_URL", platformUrl_.c_str(), 1);
    setenv("ORLO_WEB_URL", platformUrl_.c_str(), 1);
    setenv("ORLO_STORAGE_ENDPOINT", storageEndpoint_.c_str(), 1);
    // Unsetting stops a CA file exported by an earlier TLS server from applying to a plain one.
    if (caFile_.empty()) {
        unsetenv("ORLO_CA_FILE");
    } else {
        setenv("ORLO_CA_FILE", caFile_.c_str(), 1);
    }
}

void DevServerProcess::SetPlatformFaults(const std::string& json) const {
    httplib::Client client = AdminClient(platformUrl_, caFile_);
    const auto result = client.Post("/_admin/faults", json, "application/json");
    // A missing answer or any status other than 200 counts as a refusal.
    if (!result || result->status != 200)
        throw std::runtime_error("orlo-devserver refused the platform faults " + json);
}

void DevServerProcess::ClearPlatformFaults() const {
    httplib::Client client = AdminClient(platformUrl_, caFile_);
    // Only a missing answer throws; any status the server returns is accepted.
    if (!client.Delete("/_admin/faults"))
        throw std::runtime_error("orlo-devserver did not clear its platform faults");
}

void DevServerProcess::StoreObject(const std::string& key, const std::string& bytes) const {
    const std::string date = HttpDateNow();
    const std::string resource = std::string("/") + kPlatformBucket + "/" + key;
    // String to sign: method, empty Content-MD5, content type, date, and the bucket-qualified
    // resource; the PUT below must send the same date and content type or the signature will not
    // match.
    const std::string canonical = "PUT\n\napplication/zip\n" + date + "\n" + resource;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha1(), kSupportKeySecret, static_cast<int>(std::strlen(kSupportKeySecret)),
         reinterpret_cast<const unsigned char*>(canonical.data()), canonical.size(), digest,
         &length);
    const bool hasScheme = storageEndpoint_.find("://") != std::string::npos;
    httplib::Client client =
        AdminClient(hasScheme ? storageEndpoint_ : "http://" + storageEndpoint_, caFile_);
    const httplib::Headers headers{
        {"Date", date},
        {"Authorization", std::string("OSS ") + kSupportKeyId + ":" + Base64(digest, length)}};
    const auto result = client.Put(resource, headers, bytes, "application/zip");
    if (!result || result->status != 200) {
        throw std::runtime_error("orlo-devserver did not store " + key + ": " +
                                 (result ? result->body : std::string("no answer")));
    }
}

std::string DevServerProcess::StorePackageFile(std::int32_t gameId,
                                               const std::string& bytes) const {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // MD5 yields 16 bytes, which the loop turns into 32 uppercase hex digits, e.g. the byte 0xA3
    // becomes "A3".
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    std::string md5;
    for (unsigned int i = 0; i < length; ++i) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        md5 += kDigits[digest[i] >> 4];
        md5 += kDigits[digest[i] & 0xF];
    }
    const std::string id = std::to_string(gameId);
    // Game 7 stores under "7/app/7_<md5>.zip".
    StoreObject(id + "/app/" + id + "_" + md5 + ".zip", bytes);
    return md5;
}

std::string ExchangeRaw(const std::string& hostAndPort, const std::string& request) {
    const auto colon = hostAndPort.rfind(':');
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(std::stoi(hostAndPort.substr(colon + 1))));
    inet_pton(AF_INET, hostAndPort.substr(0, colon).c_str(), &address.sin_addr);
    const int socketFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socketFd < 0)
        throw std::runtime_error("socket failed");
    // The receive timeout bounds each recv, so a server that never closes ends the loop after 5 s
    // of silence.
    const timeval limit{.tv_sec = 5, .tv_usec = 0};
    ::setsockopt(socketFd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::string answer;
    // A failed connect or a short send leaves the answer empty.
    if (::connect(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::send(socketFd, request.data(), request.size(), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(request.size())) {
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::recv(socketFd, buffer, sizeof buffer, 0);
            // Zero means the server closed the connection; a negative value means an error or the
            // timeout.
            if (got <= 0)
                break;
            answer.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(socketFd);
    return answer;
}

void DevServerProcess::SetStorageFaults(const std::string& json) const {
    httplib::Client client = AdminClient(StorageAdminUrl(storageEndpoint_), caFile_);
    const auto result = client.Post("/_admin/faults", json, "application/json");
    if (!result || result->status != 200)
        throw std::runtime_error("orlo-devserver refused the storage faults " + json);
}

void DevServerProcess::ClearStorageFaults() const {
    httplib::Client client = AdminClient(StorageAdminUrl(storageEndpoint_), caFile_);
    if (!client.Delete("/_admin/faults"))
        throw std::runtime_error("orlo-devserver did not clear its storage faults");
}

DevServerProcess& SharedDevServer() {
    // A function-local static is built once, on the first call, and destroyed at program exit,
    // which stops the server.
    static DevServerProcess server;
    return server;
}

// Shares MakeTemporaryDirectory with the server's data directory, only with its own prefix.
TemporaryDirectory::TemporaryDirectory() : path_(MakeTemporaryDirectory("orlo-test-")) {}

TemporaryDirectory::~TemporaryDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace orlo::testing
