/*
 * Checks the upload model classes: the XML body, headers and parameters that
 * CompleteMultipartUploadRequest sends, and how the result classes read response headers, XML
 * documents or JSON bodies. Each parsed result reports through parseDone whether it got a document
 * of the expected kind. Keys and locations flagged with EncodingType url come back
 * percent-decoded.
 */
#include <gtest/gtest.h>

#include "oss/model/CompleteMultipartUploadRequest.h"
#include "oss/model/CompleteMultipartUploadResult.h"
#include "oss/model/InitiateMultipartUploadResult.h"
#include "oss/model/ListPartsResult.h"
#include "oss/model/PutObjectResult.h"
#include "support/StorageTestServer.h"

namespace CloudStorage::OSS {
namespace {

using orlo::testing::StreamOf;

// Exposes the body a request would send.
std::string BodyOf(const OssRequest& request) {
    // When BuildBody returns no stream, an empty string stands for the body; otherwise the stream
    // is read to its end through istreambuf_iterator.
    const auto body = request.BuildBody();
    return body ? std::string(std::istreambuf_iterator<char>(*body), {}) : std::string();
}

TEST(CompleteMultipartUploadBodyTest, ExactLayout) {
    // Only the part number and ETag of each part reach the body; the other three fields (10 or 5,
    // 0 and the empty text) leave no trace in it.
    const CompleteMultipartUploadRequest request("bucket", "k",
                                                 {{1, 10, 0, "", "E1"}, {2, 5, 0, "", "E2"}}, "id");
    // The layout is exact: a line feed after each opening tag, two-space indents inside a part,
    // and no line feed between parts or before the closing tag.
    EXPECT_EQ(BodyOf(request),
              "<CompleteMultipartUpload>\n"
              "<Part>\n  <PartNumber>1</PartNumber>\n  <ETag>E1</ETag>\n</Part>"
              "<Part>\n  <PartNumber>2</PartNumber>\n  <ETag>E2</ETag>\n</Part>"
              "</CompleteMultipartUpload>");
    EXPECT_EQ(request.BuildHeaders().at("Content-Type"), "application/xml");
    // The upload id travels as the uploadId query parameter, not in the body.
    EXPECT_EQ(request.BuildParameters(), (ParameterMap{{"uploadId", "id"}}));
}

TEST(PutObjectResultTest, ReadsHeadersAndStripsQuotes) {
    // The CRC header holds the largest unsigned 64-bit value, so it must be read as an unsigned
    // 64-bit number.
    const HeaderMap headers{{"ETag", "\"ABC\""},
                            {"x-oss-hash-crc64ecma", "18446744073709551615"},
                            {"x-oss-request-id", "RID"}};
    // The ETag loses its surrounding quotes; an empty body leaves content null, while any body at
    // all, even "{}", is kept as content.
    const PutObjectResult result = PutObjectResult::FromResponse(headers, StreamOf(""));
    EXPECT_EQ(result.eTag, "ABC");
    EXPECT_EQ(result.crc64, 18446744073709551615ULL);
    EXPECT_EQ(result.requestId, "RID");
    EXPECT_EQ(result.content, nullptr);
    EXPECT_NE(PutObjectResult::FromResponse(headers, StreamOf("{}")).content, nullptr);
}

TEST(InitiateMultipartUploadResultTest, ReadsTheDocumentAndDecodesUrlKeys) {
    // EncodingType url makes the key percent-decoded: "a%20b%2Fc" becomes "a b/c".
    const auto result = InitiateMultipartUploadResult::Parse(
        "<InitiateMultipartUploadResult><EncodingType>url</EncodingType><Bucket>b</Bucket>"
        "<Key>a%20b%2Fc</Key><UploadId>U1</UploadId></InitiateMultipartUploadResult>");
    EXPECT_TRUE(result.parseDone);
    EXPECT_EQ(result.bucket, "b");
    EXPECT_EQ(result.key, "a b/c");
    EXPECT_EQ(result.uploadId, "U1");
    // A well-formed document with another root element and text that is not XML both leave
    // parseDone false.
    EXPECT_FALSE(
        InitiateMultipartUploadResult::Parse("<Error><Code>AccessDenied</Code></Error>").parseDone);
    EXPECT_FALSE(InitiateMultipartUploadResult::Parse("not xml <").parseDone);
}

TEST(ListPartsResultTest, ReadsPagingAndParts) {
    const auto result = ListPartsResult::Parse(
        "<ListPartsResult><Bucket>b</Bucket><Key>k</Key><UploadId>U</UploadId>"
        "<PartNumberMarker>0</PartNumberMarker><NextPartNumberMarker>5</NextPartNumberMarker>"
        "<MaxParts>5</MaxParts><IsTruncated>true</IsTruncated>"
        "<Part><PartNumber>1</PartNumber><LastModified>2024-01-01T00:00:00.000Z</LastModified>"
        "<ETag>&quot;E1&quot;</ETag><HashCrc64ecma>12345678901234567890</HashCrc64ecma>"
        "<Size>102400</Size></Part>"
        "<Part><PartNumber>2</PartNumber><ETag>\"E2\"</ETag><Size>7</Size></Part>"
        "</ListPartsResult>");
    // ASSERT rather than EXPECT, because the checks below index into parts.
    ASSERT_TRUE(result.parseDone);
    EXPECT_TRUE(result.isTruncated);
    EXPECT_EQ(result.nextPartNumberMarker, 5u);
    EXPECT_EQ(result.maxParts, 5u);
    ASSERT_EQ(result.parts.size(), 2u);
    // The first ETag is written with the &quot; entity, which is unescaped and then stripped; its
    // CRC is above the signed 64-bit maximum.
    EXPECT_EQ(result.parts[0],
              (PartRecord{1, 102400, 12345678901234567890ULL, "2024-01-01T00:00:00.000Z", "E1"}));
    // The second part has no LastModified and no CRC, so they default to empty text and 0.
    EXPECT_EQ(result.parts[1], (PartRecord{2, 7, 0, "", "E2"}));

    // A list with no Part elements still parses, giving an empty parts vector.
    const auto empty = ListPartsResult::Parse(
        "<ListPartsResult><IsTruncated>false</IsTruncated></ListPartsResult>");
    EXPECT_TRUE(empty.parseDone);
    EXPECT_FALSE(empty.isTruncated);
    EXPECT_TRUE(empty.parts.empty());
}

TEST(CompleteMultipartUploadResultTest, DocumentHeadersAndJsonAnswers) {
    const HeaderMap headers{{"x-oss-hash-crc64ecma", "42"}, {"ETag", "\"HEADER\""}};
    // Key and location come from the document and are decoded; the document's ETag is kept with
    // its quotes, unlike the header's.
    const auto result = CompleteMultipartUploadResult::FromResponse(
        headers, StreamOf("<CompleteMultipartUploadResult><EncodingType>url</EncodingType>"
                          "<Location>http://h/a%20b</Location><Bucket>b</Bucket>"
                          "<Key>a%20b</Key><ETag>\"DOC\"</ETag>"
                          "</CompleteMultipartUploadResult>"));
    EXPECT_TRUE(result.parseDone);
    EXPECT_EQ(result.key, "a b");
    EXPECT_EQ(result.location, "http://h/a b");
    EXPECT_EQ(result.eTag, "\"DOC\"");
    // The document has no CRC, so it comes from the x-oss-hash-crc64ecma header.
    EXPECT_EQ(result.crc64, 42u);

    // With an empty body, parseDone is still true and the ETag is taken from the header with its
    // quotes stripped.
    const auto noBody = CompleteMultipartUploadResult::FromResponse(headers, StreamOf(""));
    EXPECT_TRUE(noBody.parseDone);
    EXPECT_EQ(noBody.eTag, "HEADER");

    // The JSON content type matches ignoring case; the body is kept as content and counts as
    // parsed.
    const auto json = CompleteMultipartUploadResult::FromResponse(
        {{"Content-Type", "Application/JSON"}}, StreamOf("{\"ok\":1}"));
    EXPECT_TRUE(json.parseDone);
    EXPECT_NE(json.content, nullptr);

    // An unknown root element with no JSON content type fails to parse.
    EXPECT_FALSE(CompleteMultipartUploadResult::FromResponse({}, StreamOf("<Other/>")).parseDone);
}

}  // namespace
}  // namespace CloudStorage::OSS
