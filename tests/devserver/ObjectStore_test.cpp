/*
 * Exercises the development server's storage. IncomingBody takes a request body in pieces, counts
 * its size, CRC-64 and optionally MD5, and is then moved into place. ObjectStore keeps objects and
 * multipart uploads as .data files with .json records under a root folder. ObjectDataReader reads
 * an object back across the segments it is made of. Tests reopen the store on the same folder to
 * show that objects, parts and completed uploads are read back from disk, and count files to show
 * that data no longer referenced leaves the store.
 */
#include "storage/ObjectStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include <lzma.h>
#include <unistd.h>

#include "DevServerProcess.h"

namespace orlo::devserver {
namespace {

// Every body here is written and then finished before it is handed to the store.
void Fill(IncomingBody& body, const std::string& bytes) {
    ASSERT_TRUE(body.Write(bytes.data(), bytes.size()));
    ASSERT_TRUE(body.Finish());
}

// The object's bytes as a download reads them.
std::string Contents(const ObjectStore::StoredObject& object) {
    // Read takes the offset to read from, which is the length of the text gathered so far, and
    // returns 0 once the object ends.
    ObjectDataReader reader(object.segments);
    std::string text;
    char buffer[7];  // small, so reads cross segment ends
    while (const std::size_t got = reader.Read(text.size(), buffer, sizeof buffer))
        text.append(buffer, got);
    return text;
}

std::uint64_t Crc64Of(const std::string& bytes) {
    return lzma_crc64(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), 0);
}

// Files with the extension where the store keeps objects and uploads; data it no longer uses
// leaves these folders at once and is deleted later.
std::size_t FilesUnder(const std::filesystem::path& root, const std::string& extension) {
    std::size_t count = 0;
    for (const char* folder : {"buckets", "uploads"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder))
            count += entry.is_regular_file() && entry.path().extension() == extension ? 1 : 0;
    }
    return count;
}

TEST(IncomingBodyTest, ETagIsTheMd5OrElseTheCrc64AndSize) {
    orlo::testing::TemporaryDirectory directory;
    IncomingBody withMd5(directory.Path());
    Fill(withMd5, "abc");
    // By default the ETag is the body's MD5 in uppercase hex.
    EXPECT_EQ(withMd5.ETag(), "900150983CD24FB0D6963F7D28E17F72");

    IncomingBody withoutMd5(directory.Path(), {.md5 = false});
    Fill(withoutMd5, "abc");
    EXPECT_TRUE(withoutMd5.Md5().empty());
    // Without MD5 the ETag is the CRC-64 as 16 uppercase hex digits followed by the size as 16
    // more. For abc that is 2CD8094A1A277627, the same CRC the CRC tests check, then
    // 0000000000000003.
    EXPECT_EQ(withoutMd5.ETag(), "2CD8094A1A2776270000000000000003");
}

// Bodies are written in whole aligned blocks with direct I/O where the file system takes it
// (the test folder) and through the page cache where it does not (tmpfs); either way every
// length, around the block and buffer ends, must land byte for byte.
TEST(IncomingBodyTest, StoresEveryLengthByteForByte) {
    orlo::testing::TemporaryDirectory directory;
    // The test folder is always tried, and /dev/shm only where it exists.
    std::vector<std::filesystem::path> folders{directory.Path()};
    if (std::filesystem::is_directory("/dev/shm"))
        folders.push_back(std::filesystem::path("/dev/shm"));
    constexpr std::size_t kMiB = 1024 * 1024;
    for (const auto& folder : folders) {
        // The lengths sit on both sides of a 4096-byte block and of 1 MiB: empty, one byte, one
        // block, a partial second block, one byte short of 1 MiB, exactly 1 MiB, and past it.
        for (const std::size_t length :
             {std::size_t{0}, std::size_t{1}, std::size_t{4096}, std::size_t{5000}, kMiB - 1, kMiB,
              kMiB + 4424, 3 * kMiB + 1}) {
            SCOPED_TRACE(folder.string() + ", " + std::to_string(length) + " bytes");
            std::string bytes(length, '\0');
            for (std::size_t index = 0; index < length; ++index)
                bytes[index] = static_cast<char>((index * 131 + index / 4099) & 0xFF);
            IncomingBody body(folder, {.md5 = false});
            ASSERT_TRUE(body.IsOpen());
            // Pieces of an awkward size, as a socket hands them over.
            for (std::size_t offset = 0; offset < length; offset += 3001)
                ASSERT_TRUE(body.Write(bytes.data() + offset,
                                       std::min<std::size_t>(3001, length - offset)));
            ASSERT_TRUE(body.Finish());
            EXPECT_EQ(body.Size(), length);
            EXPECT_EQ(body.Crc64(), Crc64Of(bytes));
            // The process id keeps the file name apart from other runs that share /dev/shm.
            const std::filesystem::path target =
                folder / ("stored-" + std::to_string(::getpid()) + ".data");
            ASSERT_TRUE(body.MoveTo(target));
            std::string stored;
            {
                std::ifstream in(target, std::ios::binary);
                stored.assign(std::istreambuf_iterator<char>(in), {});
            }
            // The copy is removed before the comparison, so a failure leaves nothing behind;
            // comparing with == keeps megabytes of bytes out of the failure message.
            std::filesystem::remove(target);
            EXPECT_TRUE(stored == bytes);
        }
    }
}

TEST(IncomingBodyTest, WithoutItsBytesKeepsTheChecksAndAHoleOfTheSameLength) {
    orlo::testing::TemporaryDirectory directory;
    const std::string bytes(3 * 1024 * 1024 + 17, 'q');
    // With keepBytes false none of the 3 MiB + 17 bytes are kept, yet Size and Crc64 still cover
    // every byte.
    IncomingBody body(directory.Path(), {.md5 = false, .keepBytes = false});
    Fill(body, bytes);
    EXPECT_EQ(body.Size(), bytes.size());
    EXPECT_EQ(body.Crc64(), Crc64Of(bytes));
    const std::filesystem::path target = directory.Path() / "discarded.data";
    ASSERT_TRUE(body.MoveTo(target));
    std::ifstream in(target, std::ios::binary);
    const std::string stored{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(stored, std::string(bytes.size(), '\0'));
}

TEST(ObjectStoreTest, ObjectsAndUnfinishedUploadsSurviveARestart) {
    testing::TemporaryDirectory directory;
    std::string uploadId;
    {
        // The first store lives only in this block, so everything below is read back by a second
        // store from the files the first one left.
        ObjectStore store(directory.Path());
        IncomingBody object(store.TemporaryDirectory());
        Fill(object, "stored bytes");
        // The key, with its slash and space, must come back unchanged after the restart.
        ASSERT_TRUE(store.PutObject("bucket-qv-game", "42/app/a b.zip", object, "application/zip",
                                    {{"tag", "v"}}, 100));
        const auto upload = store.InitiateUpload("bucket-qv-game", "big.zip", "", {});
        uploadId = upload.uploadId;
        IncomingBody part(store.TemporaryDirectory());
        Fill(part, std::string(200, 'p'));
        // Part 3 stays unfinished, because the upload is not completed before the restart.
        ASSERT_TRUE(store.PutPart(upload, 3, part, 200));
    }
    ObjectStore reopened(directory.Path());
    const auto object = reopened.FindObject("bucket-qv-game", "42/app/a b.zip");
    ASSERT_TRUE(object);
    EXPECT_EQ(object->size, 12u);
    EXPECT_EQ(object->contentType, "application/zip");
    EXPECT_EQ(object->userMeta.at("tag"), "v");
    EXPECT_EQ(Contents(*object), "stored bytes");

    const auto upload = reopened.FindUpload("bucket-qv-game", uploadId);
    ASSERT_TRUE(upload);
    const auto parts = reopened.ListParts(*upload);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].partNumber, 3);
    EXPECT_EQ(parts[0].size, 200u);
    // An upload is found only under its own bucket, and an id that is a relative path is not found
    // at all.
    EXPECT_FALSE(reopened.FindUpload("other-bucket", uploadId));
    EXPECT_FALSE(reopened.FindUpload("bucket-qv-game", "../../etc"));

    // The parts read back after the restart complete the upload.
    const auto completed = reopened.Complete(*upload, {{3, parts[0].eTag}}, 0, 300);
    ASSERT_TRUE(std::holds_alternative<ObjectStore::StoredObject>(completed));
    EXPECT_EQ(Contents(std::get<ObjectStore::StoredObject>(completed)), std::string(200, 'p'));
}

TEST(ObjectStoreTest, CompleteChecksOrderPartsAndSizesBeforeAssembling) {
    testing::TemporaryDirectory directory;
    ObjectStore store(directory.Path());
    const auto upload = store.InitiateUpload("bucket-qv-game", "k.zip", "", {});
    std::vector<ObjectStore::PartChoice> choices;
    for (int number : {1, 2}) {
        IncomingBody part(store.TemporaryDirectory());
        // Part 1 holds 16 bytes of '1' and part 2 holds four bytes of '2'.
        Fill(part, std::string(number == 1 ? 16 : 4, static_cast<char>('0' + number)));
        const auto stored = store.PutPart(upload, number, part, 0);
        ASSERT_TRUE(stored);
        choices.push_back({number, stored->eTag});
    }
    // Turns a result into its refusal code, or into ok for a stored object.
    const auto code = [](const std::variant<ObjectStore::StoredObject, ObjectStore::Refusal>& r) {
        return std::holds_alternative<ObjectStore::Refusal>(r)
                   ? std::get<ObjectStore::Refusal>(r).code
                   : std::string("ok");
    };
    // Each refused completion leaves the upload in place, so the successful completion below still
    // runs against the same parts.
    EXPECT_EQ(code(store.Complete(upload, {choices[1], choices[0]}, 0, 0)), "InvalidPartOrder");
    EXPECT_EQ(code(store.Complete(upload, {{1, "FF"}, choices[1]}, 0, 0)), "InvalidPart");
    // The third argument is the smallest size allowed for every part except the last. 100 refuses
    // the 16-byte part 1, while 16 below lets it pass, and the 4-byte last part is not held to
    // that limit.
    EXPECT_EQ(code(store.Complete(upload, choices, 100, 0)), "EntityTooSmall");
    EXPECT_EQ(code(store.Complete(upload, {}, 0, 0)), "MalformedXML");

    const auto completed = store.Complete(upload, choices, 16, 0);
    ASSERT_EQ(code(completed), "ok");
    const auto& object = std::get<ObjectStore::StoredObject>(completed);
    EXPECT_EQ(Contents(object), std::string(16, '1') + std::string(4, '2'));
    // A completed upload's ETag ends in a dash and the number of parts.
    EXPECT_EQ(object.eTag.substr(object.eTag.size() - 2), "-2");
    EXPECT_FALSE(store.FindUpload("bucket-qv-game", upload.uploadId));
}

TEST(ObjectStoreTest, CompletedUploadKeepsItsPartsAndSurvivesARestart) {
    testing::TemporaryDirectory directory;
    // Part 2 holds 5001 bytes and part 4 holds none, so the object's segments include an empty
    // one.
    const std::vector<std::string> bytes = {std::string(5000, 'a') + "x", "second part", "", "end"};
    std::string whole;
    std::string eTag;
    {
        ObjectStore store(directory.Path());
        const auto upload =
            store.InitiateUpload("bucket-qv-game", "big.zip", "application/zip", {{"tag", "v"}});
        std::vector<ObjectStore::PartChoice> choices;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            IncomingBody part(store.TemporaryDirectory());
            Fill(part, bytes[i]);
            // Part numbers run from 2 to 5, so they need not start at 1.
            const auto stored = store.PutPart(upload, static_cast<int>(i) + 2, part, 0);
            ASSERT_TRUE(stored);
            choices.push_back({stored->partNumber, stored->eTag});
            whole += bytes[i];
        }
        IncomingBody unused(store.TemporaryDirectory());
        Fill(unused, "not chosen");
        // Part 9 is uploaded but not chosen, and its data must go once the upload completes.
        ASSERT_TRUE(store.PutPart(upload, 9, unused, 0));

        // The fourth argument becomes the object's lastModified, which is checked as 7 after the
        // restart.
        const auto completed = store.Complete(upload, choices, 0, 7);
        ASSERT_TRUE(std::holds_alternative<ObjectStore::StoredObject>(completed));
        const auto& object = std::get<ObjectStore::StoredObject>(completed);
        EXPECT_EQ(object.size, whole.size());
        EXPECT_EQ(object.crc64, Crc64Of(whole));
        EXPECT_EQ(Contents(object), whole);
        eTag = object.eTag;
        EXPECT_EQ(eTag.substr(eTag.size() - 2), "-4");
    }
    // The chosen parts' data and records and the object record remain: nothing of the upload's
    // record or of part 9.
    EXPECT_EQ(FilesUnder(directory.Path(), ".data"), bytes.size());
    EXPECT_EQ(FilesUnder(directory.Path(), ".json"), bytes.size() + 1);

    ObjectStore reopened(directory.Path());
    const auto object = reopened.FindObject("bucket-qv-game", "big.zip");
    ASSERT_TRUE(object);
    EXPECT_EQ(object->size, whole.size());
    EXPECT_EQ(object->crc64, Crc64Of(whole));
    EXPECT_EQ(object->eTag, eTag);
    EXPECT_EQ(object->contentType, "application/zip");
    EXPECT_EQ(object->userMeta.at("tag"), "v");
    EXPECT_EQ(object->lastModified, 7);
    EXPECT_EQ(Contents(*object), whole);

    // Part 2 covers offsets 0 to 5000, so from 4998 only 3 bytes remain in it. A read at the
    // object's size returns 0.
    ObjectDataReader reader(object->segments);
    char middle[8];
    ASSERT_EQ(reader.Read(4998, middle, sizeof middle), 3u);  // stops at the end of part 2
    EXPECT_EQ(std::string(middle, 3), "aax");
    EXPECT_EQ(reader.Read(whole.size(), middle, sizeof middle), 0u);
}

TEST(ObjectStoreTest, ReplacingOrDeletingAnObjectRemovesTheDataItNoLongerUses) {
    testing::TemporaryDirectory directory;
    // The store is held through a unique_ptr so it can be destroyed before the test ends and what
    // it leaves behind can be checked.
    auto owner = std::make_unique<ObjectStore>(directory.Path());
    ObjectStore& store = *owner;
    // Completes a one-part upload over k.zip.
    const auto completeUpload = [&store](const std::string& bytes) {
        const auto upload = store.InitiateUpload("bucket-qv-game", "k.zip", "", {});
        IncomingBody part(store.TemporaryDirectory());
        Fill(part, bytes);
        const auto stored = store.PutPart(upload, 1, part, 0);
        return std::get<ObjectStore::StoredObject>(
            store.Complete(upload, {{1, stored->eTag}}, 0, 0));
    };
    const auto putObject = [&store](const std::string& bytes) {
        IncomingBody body(store.TemporaryDirectory());
        Fill(body, bytes);
        return *store.PutObject("bucket-qv-game", "k.zip", body, "", {}, 0);
    };
    struct Step {
        const char* name;
        std::function<ObjectStore::StoredObject()> store;
        std::string bytes;
    };
    // The steps alternate whole puts and completed uploads over one key, covering every pairing of
    // old and new kind.
    const std::vector<Step> steps = {
        {"upload over nothing", [&] { return completeUpload("one"); }, "one"},
        {"upload over upload", [&] { return completeUpload("two"); }, "two"},
        {"whole over upload", [&] { return putObject("three"); }, "three"},
        {"whole over whole", [&] { return putObject("four"); }, "four"},
        {"upload over whole", [&] { return completeUpload("five"); }, "five"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const ObjectStore::StoredObject stored = step.store();
        EXPECT_EQ(stored.crc64, Crc64Of(step.bytes));
        const auto found = store.FindObject("bucket-qv-game", "k.zip");
        ASSERT_TRUE(found);
        EXPECT_EQ(Contents(*found), step.bytes);
        // Whatever kind replaced the old object, its data is gone and only the new object's data
        // remains.
        EXPECT_EQ(FilesUnder(directory.Path(), ".data"), 1u);
    }
    EXPECT_TRUE(store.DeleteObject("bucket-qv-game", "k.zip"));
    EXPECT_FALSE(store.FindObject("bucket-qv-game", "k.zip"));
    // Deleting the only object leaves no data file and no record.
    EXPECT_EQ(FilesUnder(directory.Path(), ".data"), 0u);
    EXPECT_EQ(FilesUnder(directory.Path(), ".json"), 0u);
    // The store finishes its deletions before it goes.
    const std::filesystem::path temporary = store.TemporaryDirectory();
    owner.reset();
    EXPECT_TRUE(std::filesystem::is_empty(temporary));
}

}  // namespace
}  // namespace orlo::devserver
