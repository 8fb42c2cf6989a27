#include "DevServerProcess.h"

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string_view>

#include <httplib.h>

namespace orlo::testing {
namespace {

std::filesystem::path MakeTemporaryDirectory(const char* prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / prefix).string() + "XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    return pattern;
}

std::string DevServerBinary() {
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

}  // namespace

DevServerProcess::DevServerProcess(std::vector<std::string> extraArguments)
    : dataDirectory_(MakeTemporaryDirectory("orlo-devserver-")) {
    std::vector<std::string> arguments = {DevServerBinary(),
                                          "--data-dir",
                                          dataDirectory_.string(),
                                          "--platform-port",
                                          "0",
                                          "--storage-port",
                                          "0",
                                          "--quiet"};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());

    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    std::unique_ptr<FILE, int (*)(FILE*)> output(fdopen(pipeEnds[0], "r"), &fclose);
    char line[512];
    while (std::fgets(line, sizeof line, output.get())) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        if (StartsWith(text, "orlo-devserver platform ")) {
            platformUrl_ = text.substr(24);
        } else if (StartsWith(text, "orlo-devserver storage ")) {
            storageEndpoint_ = text.substr(23);
        } else if (StartsWith(text, "orlo-devserver ca ")) {
            caFile_ = text.substr(18);
        } else if (text == "orlo-devserver ready") {
            return;
        }
    }
    throw std::runtime_error("orlo-devserver did not start: " + arguments[0]);
}

DevServerProcess::~DevServerProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        for (int i = 0; i < 50; ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                break;
            }
            usleep(20'000);
        }
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(dataDirectory_, ignored);
}

void DevServerProcess::ExportServiceAddresses() const {
    setenv("ORLO_ACCOUNT_SERVICE_URL", platformUrl_.c_str(), 1);
    setenv("ORLO_DEVELOPER_SERVICE_URL", platformUrl_.c_str(), 1);
    setenv("ORLO_WEB_URL", platformUrl_.c_str(), 1);
    setenv("ORLO_STORAGE_ENDPOINT", storageEndpoint_.c_str(), 1);
    if (caFile_.empty()) {
        unsetenv("ORLO_CA_FILE");
    } else {
        setenv("ORLO_CA_FILE", caFile_.c_str(), 1);
    }
}

void DevServerProcess::SetPlatformFaults(const std::string& json) const {
    httplib::Client client = AdminClient(platformUrl_, caFile_);
    const auto result = client.Post("/_admin/faults", json, "application/json");
    if (!result || result->status != 200)
        throw std::runtime_error("orlo-devserver refused the platform faults " + json);
}

void DevServerProcess::ClearPlatformFaults() const {
    httplib::Client client = AdminClient(platformUrl_, caFile_);
    if (!client.Delete("/_admin/faults"))
        throw std::runtime_error("orlo-devserver did not clear its platform faults");
}

DevServerProcess& SharedDevServer() {
    static DevServerProcess server;
    return server;
}

TemporaryDirectory::TemporaryDirectory() : path_(MakeTemporaryDirectory("orlo-test-")) {}

TemporaryDirectory::~TemporaryDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace orlo::testing
