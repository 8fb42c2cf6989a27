/*
 * Test helpers around a dev server process started with the test key: clients aimed at it, and
 * admin HTTP routes for injecting faults and for reading or clearing the journal of received
 * requests. Each admin call opens a new plain-HTTP client to the storage endpoint. Journal entries
 * arrive as a JSON array and become ReceivedRequest records. In-memory streams and
 * position-dependent byte patterns serve as request bodies.
 */
#include "support/StorageTestServer.h"

#include <sstream>

#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>

#include "oss/retry/DefaultRetryStrategy.h"

namespace orlo::testing {
namespace {

// Connect and read limits of 5 s and 10 s make an admin call to an unresponsive server end with a
// failure.
httplib::Client AdminClient(const std::string& endpoint) {
    httplib::Client client("http://" + endpoint);
    client.set_connection_timeout(5);
    client.set_read_timeout(10);
    return client;
}

// A missing or non-string member gives an empty string instead of an error, so entries lacking a
// field still load.
std::string MemberText(const rapidjson::Value& value, const char* name) {
    const auto member = value.FindMember(name);
    return member != value.MemberEnd() && member->value.IsString() ? member->value.GetString()
                                                                   : std::string();
}

}  // namespace

CloudStorage::OSS::ClientSettings FastSettings() {
    CloudStorage::OSS::ClientSettings settings;
    // A shorter retry strategy plus 2 s stall and connect limits keep tests that inject faults
    // quick.
    settings.retryStrategy = std::make_shared<CloudStorage::OSS::DefaultRetryStrategy>(10, 3);
    settings.stallTimeoutMs = 2000;
    settings.connectTimeoutMs = 2000;
    return settings;
}

StorageTestServer::StorageTestServer()
    : process_({"--storage-key", std::string(kTestKeyId) + ":" + kTestKeySecret}) {}

CloudStorage::OSS::StorageClient StorageTestServer::MakeClient(
    const CloudStorage::OSS::ClientSettings& settings) const {
    return CloudStorage::OSS::StorageClient(Endpoint(), kTestKeyId, kTestKeySecret, settings);
}

void StorageTestServer::InjectFaults(const std::string& json) const {
    auto client = AdminClient(Endpoint());
    // An ASSERT failing here returns only from this helper; the failure is recorded, but the
    // calling test keeps running.
    const auto result = client.Post("/_admin/faults", json, "application/json");
    ASSERT_TRUE(result) << "admin endpoint unreachable";
    ASSERT_EQ(result->status, 200) << result->body;
}

void StorageTestServer::ClearFaults() const {
    auto client = AdminClient(Endpoint());
    ASSERT_TRUE(client.Delete("/_admin/faults"));
}

std::vector<StorageTestServer::ReceivedRequest> StorageTestServer::Requests() const {
    auto client = AdminClient(Endpoint());
    // An unreachable server or a body that is not a JSON array gives an empty list, not a test
    // failure.
    const auto result = client.Get("/_admin/requests");
    std::vector<ReceivedRequest> requests;
    if (!result)
        return requests;
    rapidjson::Document document;
    document.Parse(result->body.c_str());
    if (!document.IsArray())
        return requests;
    for (const auto& entry : document.GetArray()) {
        // Fields are filled in ReceivedRequest's declaration order: method, target, date,
        // authorization, security token, status.
        requests.push_back({MemberText(entry, "method"), MemberText(entry, "target"),
                            MemberText(entry, "date"), MemberText(entry, "authorization"),
                            MemberText(entry, "securityToken"), entry["status"].GetInt()});
    }
    return requests;
}

void StorageTestServer::ClearRequests() const {
    auto client = AdminClient(Endpoint());
    ASSERT_TRUE(client.Delete("/_admin/requests"));
}

std::shared_ptr<std::iostream> StreamOf(const std::string& text) {
    // A stringstream can be read and seeked, and the shared_ptr lets the caller and the code under
    // test hold the same stream.
    return std::make_shared<std::stringstream>(text);
}

std::string PatternBytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        // Byte i is the low 8 bits of i * 131 + i / 251; for example i = 2 gives 6 and i = 251
        // gives 32882 & 0xFF = 114, so moved or dropped bytes change the content.
        bytes[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
    }
    return bytes;
}

}  // namespace orlo::testing
