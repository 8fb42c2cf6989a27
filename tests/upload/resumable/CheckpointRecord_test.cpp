#include "upload/resumable/CheckpointRecord.h"

#include <gtest/gtest.h>

#include "oss/utils/Utils.h"

namespace CloudStorage::OSS {
namespace {

// The size exceeds 32 bits, so the written text must keep a full 64-bit integer.
CheckpointRecord SampleRecord() {
    CheckpointRecord record{.opType = kResumableUploadOperation,
                            .uploadId = "0004B9895DBBB6EC98E",
                            .filePath = "/builds/game.zip",
                            .bucket = "bucket-qv-game",
                            .key = "1001/app/1001_ABC.zip",
                            .mtime = "Thu, 01 Jan 1970 00:00:00 GMT",
                            .size = 5368709121,
                            .partSize = 1048576};
    // The digest is taken while md5Sum is still empty, so it covers only the other members.
    record.md5Sum = CheckpointRecordDigest(record);
    return record;
}

// The exact text older builds wrote: records stay readable only while it does not change.
TEST(CheckpointRecordTest, TextIsTheJsonWritersDefaultStyledOutput) {
    const CheckpointRecord record = SampleRecord();
    const std::string withoutDigest =
        "{\n"
        "\t\"bucket\" : \"bucket-qv-game\",\n"
        "\t\"filePath\" : \"/builds/game.zip\",\n"
        "\t\"key\" : \"1001/app/1001_ABC.zip\",\n"
        "\t\"mtime\" : \"Thu, 01 Jan 1970 00:00:00 GMT\",\n"
        "\t\"opType\" : \"ResumableUpload\",\n"
        "\t\"partSize\" : 1048576,\n"
        "\t\"size\" : 5368709121,\n"
        "\t\"uploadID\" : \"0004B9895DBBB6EC98E\"\n"
        "}";
    // This shows how CheckpointRecordDigest gets its value. It hashes the styled text of the
    // record without the md5Sum member, so any change to spacing or member order changes every
    // digest.
    EXPECT_EQ(record.md5Sum, ComputeContentMd5Hex(withoutDigest));
    EXPECT_EQ(CheckpointRecordText(record),
              "{\n"
              "\t\"bucket\" : \"bucket-qv-game\",\n"
              "\t\"filePath\" : \"/builds/game.zip\",\n"
              "\t\"key\" : \"1001/app/1001_ABC.zip\",\n"
              "\t\"md5Sum\" : \"" +
                  record.md5Sum +
                  "\",\n"
                  "\t\"mtime\" : \"Thu, 01 Jan 1970 00:00:00 GMT\",\n"
                  "\t\"opType\" : \"ResumableUpload\",\n"
                  "\t\"partSize\" : 1048576,\n"
                  "\t\"size\" : 5368709121,\n"
                  "\t\"uploadID\" : \"0004B9895DBBB6EC98E\"\n"
                  "}");
}

TEST(CheckpointRecordTest, ParsingGivesBackWhatWasWrittenWhateverTheLayout) {
    const CheckpointRecord record = SampleRecord();
    // A record read back compares equal to the one written, md5Sum included.
    EXPECT_EQ(ParseCheckpointRecord(CheckpointRecordText(record)), record);

    const std::string compact =
        R"({"uploadID":"0004B9895DBBB6EC98E","size":5368709121,"partSize":1048576,)"
        R"("opType":"ResumableUpload","mtime":"Thu, 01 Jan 1970 00:00:00 GMT",)"
        R"("md5Sum":")" +
        record.md5Sum +
        R"(","key":"1001/app/1001_ABC.zip","filePath":"/builds/game.zip","bucket":"bucket-qv-game"})";
    // Reversed member order and no whitespace still yield the same record: reading goes by member
    // name, not by layout.
    EXPECT_EQ(ParseCheckpointRecord(compact), record);
}

TEST(CheckpointRecordTest, MissingMembersReadAsEmpty) {
    // A record with only an upload ID is still accepted, and the absent numbers read as 0.
    const std::optional<CheckpointRecord> record = ParseCheckpointRecord(R"({"uploadID":"u"})");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->uploadId, "u");
    EXPECT_EQ(record->size, 0);
    EXPECT_EQ(record->partSize, 0);
    EXPECT_EQ(record->md5Sum, "");
}

TEST(CheckpointRecordTest, TextsThatAreNoRecordAreRefused) {
    // Every kind of wrong value is refused, not coerced. This covers a quoted number, any fraction
    // even 3.0, a boolean, a value beyond the signed 64-bit range, and a non-string where a string
    // is expected, null included.
    const char* const cases[] = {
        "",
        "{\"size\":",
        "[1,2]",
        "42",
        R"({"size":"5368709121"})",
        R"({"size":1.5})",
        R"({"size":3.0})",
        R"({"partSize":true})",
        R"({"partSize":18446744073709551615})",
        R"({"uploadID":7})",
        R"({"opType":{"a":1}})",
        R"({"key":["k"]})",
        R"({"md5Sum":null,"mtime":false})",
    };
    for (const char* text : cases)
        EXPECT_FALSE(ParseCheckpointRecord(text)) << text;
    // The JSON reader throws past its nesting limit; a record reader must not.
    EXPECT_FALSE(ParseCheckpointRecord(std::string(2000, '[')));
    EXPECT_FALSE(ParseCheckpointRecord(R"({"key":)" + std::string(2000, '{')));
}

TEST(CheckpointRecordTest, PathJoinsTheDigestsOfFileAndDestination) {
    // With no checkpoint directory there is no record path, which means no checkpointing.
    EXPECT_EQ(CheckpointRecordPath("", "/a.zip", "b", "k"), "");
    const std::string path = CheckpointRecordPath("/cp", "/a.zip", "b", "k");
    // The separator is read back from the path because it differs by platform. "/cp" is three
    // characters, so it sits right after them.
    const char separator = path[3];
    EXPECT_EQ(path, std::string("/cp") + separator + ComputeContentMd5Hex("/a.zip") + "--" +
                        ComputeContentMd5Hex("oss://b/k"));
}

}  // namespace
}  // namespace CloudStorage::OSS
