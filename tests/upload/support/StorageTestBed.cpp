/*
 * Starts a local development storage server with a fixed access key, and gives tests a client for
 * it plus admin calls that inject or clear faults and read or reset the server's journal of
 * received requests. The constructor adds the key argument and owns the server process for the
 * test bed's whole life. Every admin helper opens a fresh HTTP client to the same endpoint and
 * throws unless the reply has status 200. StoredObjectMd5 reads an object back through the
 * ordinary client, while WriteTestFile and FileMd5 make reproducible local files and their digests
 * to compare against.
 */
#include "StorageTestBed.h"

#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <httplib.h>

#include "oss/model/GetObjectRequest.h"
#include "oss/retry/DefaultRetryStrategy.h"
#include "oss/utils/Utils.h"

namespace orlo::testing {
namespace {

// A new plain-HTTP client is built for each admin call; the 10-second read timeout bounds how long
// a hung server can stall a test.
httplib::Client AdminClient(const DevServerProcess& server) {
    httplib::Client client("http://" + server.StorageEndpoint());
    client.set_read_timeout(10, 0);
    return client;
}

// A missing result (no connection) and any status other than 200 both throw, so a test never goes
// on with faults it wrongly believes were set.
void Expect(const httplib::Result& result, const char* what) {
    if (!result || result->status != 200)
        throw std::runtime_error(std::string("storage stand-in refused ") + what);
}

}  // namespace

// The key argument goes in front, so caller arguments such as a page size follow it; the server
// starts here and lives as long as the test bed.
StorageTestBed::StorageTestBed(std::vector<std::string> extraArguments) {
    extraArguments.insert(extraArguments.begin(),
                          {"--storage-key", std::string(kKeyId) + ":" + kKeySecret});
    server_ = std::make_unique<DevServerProcess>(std::move(extraArguments));
}

CloudStorage::OSS::ClientSettings StorageTestBed::FastRetrySettings() {
    CloudStorage::OSS::ClientSettings settings;
    settings.retryStrategy = std::make_shared<CloudStorage::OSS::DefaultRetryStrategy>(10, 3);
    return settings;
}

CloudStorage::OSS::StorageClient StorageTestBed::MakeClient(
    const CloudStorage::OSS::ClientSettings& settings) const {
    // Uses the same key id and secret the constructor handed to the server, so the server accepts
    // these clients' requests.
    return CloudStorage::OSS::StorageClient(server_->StorageEndpoint(), kKeyId, kKeySecret,
                                            settings);
}

void StorageTestBed::InjectFaults(const std::string& json) const {
    auto client = AdminClient(*server_);
    // The fault description is sent as the JSON body without being parsed or checked here.
    Expect(client.Post("/_admin/faults", json, "application/json"), "the faults");
}

void StorageTestBed::ClearFaults() const {
    auto client = AdminClient(*server_);
    Expect(client.Delete("/_admin/faults"), "clearing the faults");
}

void StorageTestBed::ForgetRequests() const {
    auto client = AdminClient(*server_);
    Expect(client.Delete("/_admin/requests"), "forgetting the requests");
}

Json::Value StorageTestBed::Requests() const {
    auto client = AdminClient(*server_);
    const httplib::Result result = client.Get("/_admin/requests");
    Expect(result, "the request journal");
    Json::Value requests;
    std::istringstream text(result->body);
    text >> requests;
    return requests;
}

int StorageTestBed::CountRequests(const std::string& method, const std::string& fragment) const {
    int count = 0;
    // Fetches the journal once and scans each entry; CountRequests("POST", "uploads") counts every
    // POST whose target contains "uploads". An empty fragment counts all requests of that method.
    for (const Json::Value& entry : Requests()) {
        if (entry["method"].asString() == method &&
            entry["target"].asString().find(fragment) != std::string::npos) {
            ++count;
        }
    }
    return count;
}

std::string StorageTestBed::StoredObjectMd5(const std::string& key) const {
    // Any failed outcome gives the empty string, not only a missing key.
    const auto outcome = MakeClient().GetObject(CloudStorage::OSS::GetObjectRequest(kBucket, key));
    if (!outcome)
        return {};
    auto& content = *outcome.GetResult().content;
    // Rewinds the body stream so the digest covers it from the first byte.
    content.seekg(0);
    return CloudStorage::OSS::ComputeContentMd5Hex(content);
}

void WriteTestFile(const std::filesystem::path& path, std::uint64_t size, std::uint32_t seed) {
    // The seeded generator makes the bytes depend only on seed and position, so a shorter file
    // with the same seed is a prefix of a longer one.
    std::mt19937_64 random(seed);
    std::vector<char> block(1 << 16);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    for (std::uint64_t written = 0; written < size;) {
        for (std::size_t index = 0; index < block.size(); index += 8) {
            const std::uint64_t value = random();
            std::memcpy(block.data() + index, &value, 8);
        }
        // The last chunk is clipped: size 100000 writes 65536 bytes, then 34464. Size 0 leaves an
        // empty, truncated file.
        const std::uint64_t chunk = std::min<std::uint64_t>(block.size(), size - written);
        file.write(block.data(), static_cast<std::streamsize>(chunk));
        written += chunk;
    }
}

std::string FileMd5(const std::filesystem::path& path) {
    // Binary mode, so the digest covers exactly the bytes WriteTestFile wrote.
    std::ifstream file(path, std::ios::binary);
    return CloudStorage::OSS::ComputeContentMd5Hex(file);
}

}  // namespace orlo::testing
