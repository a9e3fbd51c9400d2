// The album reader: compressed texts, parallel arrays, and the streamed reply
// decoder that must agree with the reader over a JSON tree.
#include "nas_sdk/struct/photo_album.h"
#include "nas_sdk/tests/qstring_printer.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QStringList paths(const SdkPhotoAlbum &album)
{
    QStringList result;
    for (const SdkPhotoRemote &photo : album)
        result.append(photo.absolutePath());
    return result;
}

SdkPhotoAlbum albumOfPaths(const char *pathsJson)
{
    const Json paths = Json::parse(pathsJson);
    Json data = {{"absolute_pathL", paths}};
    for (const char *column : {"create_timeL", "file_typeL", "has_livpL", "durationL"})
        data[column] = Json(paths.size(), Json());
    return SdkPhotoAlbum::fromJson(data);
}

// The reply decoded as the generic envelope decoder would, over a JSON tree.
SdkResponse<SdkPhotoAlbum> treeDecode(QByteArrayView body)
{
    return SdkResponse<SdkPhotoAlbum>::decode(body, SdkPhotoAlbum::fromJson);
}

TEST(AlbumReader, ExpandsPrefixesAgainstThePreviousText)
{
    // n counts the characters kept: "/DCIM/2024/" is 11 long.
    EXPECT_EQ(paths(albumOfPaths(R"(["/DCIM/2024/a.jpg", "11|b.jpg", "6|2023/c.jpg"])")),
              QStringList({u"/DCIM/2024/a.jpg"_s, u"/DCIM/2024/b.jpg"_s, u"/DCIM/2023/c.jpg"_s}));
    EXPECT_EQ(paths(albumOfPaths(R"(["/ab", "3|a|b", "0|x"])")), QStringList({u"/ab"_s, u"/aba"_s, u"x"_s}));
    // A non-text element is the empty text, and the next one expands against it.
    EXPECT_EQ(paths(albumOfPaths(R"(["/a", 5, "0|b"])")), QStringList({u"/a"_s, u""_s, u"b"_s}));
    // Prefixes count UTF-16 code units, as the device does.
    EXPECT_EQ(paths(albumOfPaths(R"(["/相册/a.jpg", "4|b.jpg", "1|😀", "3|x"])")),
              QStringList({u"/相册/a.jpg"_s, u"/相册/b.jpg"_s, u"/😀"_s, u"/😀x"_s}));
}

TEST(AlbumReader, BuildsEachPhotoFromItsColumns)
{
    const SdkPhotoAlbum album = SdkPhotoAlbum::fromJson(Json::parse(R"({
        "absolute_pathL": ["/DCIM/a.mp4", "6|b.jpg"],
        "create_timeL": ["2024-05-01 10:20:30", "17|45"],
        "file_typeL": ["VIDEO", "pic"],
        "has_livpL": [false, "TRUE"],
        "durationL": [12, "7"]})"));
    ASSERT_EQ(album.size(), 2);
    EXPECT_EQ(album[0].fileType(), FileTypes::video);
    EXPECT_EQ(album[0].duration(), std::chrono::seconds(12));
    EXPECT_EQ(album[0].createtime(), QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30)));
    EXPECT_EQ(album[1].absolutePath(), u"/DCIM/b.jpg"_s);
    EXPECT_EQ(album[1].title(), u"b.jpg"_s);
    EXPECT_EQ(album[1].getString("create_time"), u"2024-05-01 10:20:45"_s);
    EXPECT_EQ(album[1].fileType(), FileTypes::unknown);
    EXPECT_TRUE(album[1].livp());
    EXPECT_EQ(album[1].duration(), std::chrono::seconds(7));
    EXPECT_EQ(album[1].uname(), u""_s);
}

TEST(AlbumReader, MissingColumnsGiveDefaults)
{
    const SdkPhotoAlbum album = SdkPhotoAlbum::fromJson(Json::parse(R"({"absolute_pathL": ["/a.jpg"]})"));
    ASSERT_EQ(album.size(), 1);
    EXPECT_EQ(album[0].duration(), std::chrono::seconds(-1));
    EXPECT_FALSE(album[0].livp());
    EXPECT_FALSE(album[0].createtime().isValid());
    EXPECT_TRUE(SdkPhotoAlbum::fromJson(Json::object()).isEmpty());
    EXPECT_TRUE(SdkPhotoAlbum::fromJson(Json()).isEmpty());
}

TEST(AlbumReader, MalformedArraysRaise)
{
    struct Row
    {
        const char *data;
        bool rangeError;
    };
    for (const Row &row : {
             Row{R"({"absolute_pathL": ["/a", "/b"], "durationL": [1]})", true},
             Row{R"({"absolute_pathL": ["/a", "/b"], "create_timeL": ["t"]})", true},
             Row{R"({"absolute_pathL": ["/a", "9|x"]})", true},
             Row{R"({"absolute_pathL": ["/a", "-1|x"]})", true},
             Row{R"({"absolute_pathL": ["/a", "x|y"]})", false},
             Row{R"({"absolute_pathL": ["😀", "1|y"]})", false},
             Row{R"({"absolute_pathL": ["/a"], "create_timeL": ["2024", "99|late"]})", false},
         }) {
        SCOPED_TRACE(row.data);
        if (row.rangeError)
            EXPECT_THROW(SdkPhotoAlbum::fromJson(Json::parse(row.data)), std::out_of_range);
        else if (std::string(row.data).find("late") == std::string::npos)
            EXPECT_THROW(SdkPhotoAlbum::fromJson(Json::parse(row.data)), JsonTypeError);
        else // a broken element beyond the last path is never read
            EXPECT_EQ(SdkPhotoAlbum::fromJson(Json::parse(row.data)).size(), 1);
    }
    EXPECT_THROW(SdkPhotoAlbum::fromJson(Json("text")), JsonTypeError);
}

TEST(AlbumReply, StreamedDecoderAgreesWithTheTreeDecoder)
{
    for (const char *body : {
             R"({"status": true, "msg": "SUCCESS", "data": {"absolute_pathL": ["/a/b.jpg", "3|c.jpg"],
                 "create_timeL": ["2024-01-01 00:00:00", "0|2024-02-02 00:00:00"], "file_typeL": ["PIC", "VIDEO"],
                 "has_livpL": [true, "false"], "durationL": [0, 61]}})",
             R"({"msg": "MSG_NOTFOUND", "data": null, "status": false})",
             R"({"status": true, "msg": "", "data": {"absolute_pathL": ["/x"], "absolute_pathL": ["/y", "/z"],
                 "durationL": {"a": 1}, "file_typeL": [["PIC"], {"x": 1}, null], "extra": [[[1]]]}})",
             R"({"status": true, "msg": "", "data": {"absolute_pathL": [1.5, true, null, 99999999999999999999, "0|q"]},
                 "data2": {"absolute_pathL": "no"}})",
             R"({"status": true, "msg": "", "data": {"absolute_pathL": ["/a", "/b"], "has_livpL": [true]}})",
             R"({"status": true, "msg": "", "data": "text"})",
             R"({"status": true, "msg": "", "data": {}, "data": null})",
             R"({"status": "true", "msg": "", "data": {}})",
             R"([{"status": true}])", R"("text")", "", "not json", R"({"status": true, "msg": "", "data": {})",
         }) {
        SCOPED_TRACE(body);
        const auto streamed = SdkPhotoAlbum::decodeReply(QByteArrayView(body));
        const auto tree = treeDecode(QByteArrayView(body));
        EXPECT_EQ(streamed.status(), tree.status());
        EXPECT_EQ(streamed.msg(), tree.msg());
        EXPECT_EQ(paths(streamed.data()), paths(tree.data()));
        EXPECT_EQ(streamed.data(), tree.data());
    }
}

TEST(AlbumReply, DeviceFailureKeepsItsCode)
{
    const auto reply = SdkPhotoAlbum::decodeReply(R"({"status": false, "msg": "MSG_DB_ERROR", "data": {}})");
    EXPECT_FALSE(reply.status());
    EXPECT_EQ(reply.msg(), u"MSG_DB_ERROR"_s);
    EXPECT_TRUE(reply.data().isEmpty());
}

} // namespace
