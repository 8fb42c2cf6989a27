#include "storage/ObjectStore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "DevServerProcess.h"

namespace orlo::devserver {
namespace {

void Fill(IncomingBody& body, const std::string& bytes) {
    ASSERT_TRUE(body.Write(bytes.data(), bytes.size()));
    ASSERT_TRUE(body.Finish());
}

std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ObjectStoreTest, ObjectsAndUnfinishedUploadsSurviveARestart) {
    testing::TemporaryDirectory directory;
    std::string uploadId;
    {
        ObjectStore store(directory.Path());
        IncomingBody object(store.TemporaryDirectory());
        Fill(object, "stored bytes");
        ASSERT_TRUE(store.PutObject("bucket-qv-game", "42/app/a b.zip", object, "application/zip",
                                    {{"tag", "v"}}, 100));
        const auto upload = store.InitiateUpload("bucket-qv-game", "big.zip", "", {});
        uploadId = upload.uploadId;
        IncomingBody part(store.TemporaryDirectory());
        Fill(part, std::string(200, 'p'));
        ASSERT_TRUE(store.PutPart(upload, 3, part, 200));
    }
    ObjectStore reopened(directory.Path());
    const auto object = reopened.FindObject("bucket-qv-game", "42/app/a b.zip");
    ASSERT_TRUE(object);
    EXPECT_EQ(object->size, 12u);
    EXPECT_EQ(object->contentType, "application/zip");
    EXPECT_EQ(object->userMeta.at("tag"), "v");
    EXPECT_EQ(FileText(object->dataFile), "stored bytes");

    const auto upload = reopened.FindUpload("bucket-qv-game", uploadId);
    ASSERT_TRUE(upload);
    const auto parts = reopened.ListParts(*upload);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].partNumber, 3);
    EXPECT_EQ(parts[0].size, 200u);
    EXPECT_FALSE(reopened.FindUpload("other-bucket", uploadId));
    EXPECT_FALSE(reopened.FindUpload("bucket-qv-game", "../../etc"));
}

TEST(ObjectStoreTest, CompleteChecksOrderPartsAndSizesBeforeAssembling) {
    testing::TemporaryDirectory directory;
    ObjectStore store(directory.Path());
    const auto upload = store.InitiateUpload("bucket-qv-game", "k.zip", "", {});
    std::vector<ObjectStore::PartChoice> choices;
    for (int number : {1, 2}) {
        IncomingBody part(store.TemporaryDirectory());
        Fill(part, std::string(number == 1 ? 16 : 4, static_cast<char>('0' + number)));
        const auto stored = store.PutPart(upload, number, part, 0);
        ASSERT_TRUE(stored);
        choices.push_back({number, stored->eTag});
    }
    const auto code = [](const std::variant<ObjectStore::StoredObject, ObjectStore::Refusal>& r) {
        return std::holds_alternative<ObjectStore::Refusal>(r)
                   ? std::get<ObjectStore::Refusal>(r).code
                   : std::string("ok");
    };
    EXPECT_EQ(code(store.Complete(upload, {choices[1], choices[0]}, 0, 0)), "InvalidPartOrder");
    EXPECT_EQ(code(store.Complete(upload, {{1, "FF"}, choices[1]}, 0, 0)), "InvalidPart");
    EXPECT_EQ(code(store.Complete(upload, choices, 100, 0)), "EntityTooSmall");
    EXPECT_EQ(code(store.Complete(upload, {}, 0, 0)), "MalformedXML");

    const auto completed = store.Complete(upload, choices, 16, 0);
    ASSERT_EQ(code(completed), "ok");
    const auto& object = std::get<ObjectStore::StoredObject>(completed);
    EXPECT_EQ(FileText(object.dataFile), std::string(16, '1') + std::string(4, '2'));
    EXPECT_EQ(object.eTag.substr(object.eTag.size() - 2), "-2");
    EXPECT_FALSE(store.FindUpload("bucket-qv-game", upload.uploadId));
}

}  // namespace
}  // namespace orlo::devserver
