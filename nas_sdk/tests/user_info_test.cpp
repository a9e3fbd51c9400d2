// The user models.
#include "nas_sdk/struct/user_info.h"
#include "nas_sdk/tests/qstring_printer.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Every key of the record with a value other than its default.
const Json fullRecord = Json::parse(R"({
  "sessionid": "sid-1", "portal_domain": "portal.example", "profile_photo": "/p.png", "kuai_dir": "/k",
  "used_mbytes": 2048, "nick_name": "名字 \"q\"", "verysync_status": "on", "bWriteDisk_Disable": true,
  "dcim_disable_time": "t1", "weixin_disable_time": "t2", "eth0_ip": "192.168.1.2", "wlan0_ip": "192.168.1.3",
  "phone_name": "p", "foreign_visit": 1, "newMsgNum": "3", "newWXMsgNum": 4, "dcim_auto": 1, "weixin_auto": 0,
  "status": 2, "user_id": 1000, "uname": "U1000", "phone": "13800000000", "weixin_dir": "/w", "dcim_dir": "/d",
  "term_type": "PC", "create_time": "2024", "diskfree_mbytes": 9223372036854775807, "disksize_mbytes": 10,
  "user_num": 3, "sandbox_inited": 1, "sandbox_opened": 0, "photo_album_dir": "/a", "gender": "f",
  "nas_model": "M1", "nas_sn": "SN1", "term_uniq_id": "1ec9414c-232a-6b00-b3c8-9f6bdeced846", "is_admin": true,
  "disk_changed": true, "is_first_login": true, "used_checktime": "t3", "doveri_bind": 1,
  "display_phone_name": "138****0000", "task_id": "task", "disk_init": true, "havePwd": true,
  "is_stable": true, "disk_fail": true, "runtimeType": "default"
})");

// Goes from JSON to the struct and back, then compares in both directions: the JSON comparison
// catches a key that is not written, the struct comparison one that is not read back.
TEST(SdkUserInfo, RoundTripLosesNothing)
{
    const SdkUserInfo info = SdkUserInfo::fromJson(fullRecord);
    const Json written = info.toJson();
    EXPECT_EQ(written, fullRecord); // same keys, order, values and kinds
    EXPECT_EQ(SdkUserInfo::fromJson(written), info);
    // This trip also passes through text, so the escaping done by dump() and the parsing of the
    // result are covered too.
    EXPECT_EQ(SdkUserInfo::fromJson(Json::parse(written.dump())).toJson(), written);
    EXPECT_EQ(info.nickName, u"名字 \"q\""_s);
    // The largest 64-bit value, 2^63 - 1. A detour through double would round it to 2^63, so this
    // shows that the number stays an integer all the way.
    EXPECT_EQ(info.diskfreeMbytes, std::numeric_limits<qint64>::max());
}

// An object without keys still counts as a user, not as an error: the model must hold the user
// variant, filled with defaults.
TEST(SdkUserInfo, EmptyObjectReadsDefaults)
{
    const SdkUserInfoModel model = SdkUserInfoModel::fromJson(Json::object());
    // Asserted, because the next line dereferences the pointer.
    ASSERT_NE(model.userInfo(), nullptr);
    const SdkUserInfo &info = *model.userInfo();
    EXPECT_EQ(info, SdkUserInfo());
    EXPECT_EQ(info.sessionId, u""_s);
    EXPECT_EQ(info.id, -1);
    EXPECT_FALSE(info.isAdmin);
    EXPECT_EQ(info.runtimeType, u"default"_s);
    // Defaults are written out as well: the 48 keys are as many as fullRecord has, so the size
    // does not depend on which fields were set.
    EXPECT_EQ(info.toJson().size(), 48u);
}

TEST(SdkUserInfo, ReadsNumbersGivenAsTextOrReal)
{
    // Text, a real number and text with blanks around it must all come out as the integer 2048.
    for (const char *used : {R"({"used_mbytes": "2048"})", R"({"used_mbytes": 2048.0})", R"({"used_mbytes": " 2048 "})"})
        EXPECT_EQ(SdkUserInfo::fromJson(Json::parse(used)).usedMbytes, 2048) << used;
    // Values of the wrong kind do not throw. Text that is no number falls back to -1, the number 1
    // is not taken for true, while the text "TRUE" is, whatever its case; a number given for a
    // text becomes its digits, and null leaves the default.
    const SdkUserInfo odd = SdkUserInfo::fromJson(
        Json::parse(R"({"used_mbytes": "lots", "is_admin": 1, "disk_init": "TRUE", "uname": 12, "runtimeType": null})"));
    EXPECT_EQ(odd.usedMbytes, -1);
    EXPECT_FALSE(odd.isAdmin);
    EXPECT_TRUE(odd.diskInit);
    EXPECT_EQ(odd.uname, u"12"_s);
    EXPECT_EQ(odd.runtimeType, u"default"_s);
}

// The tag is runtimeType, which names the variant and says nothing about the user.
TEST(SdkUserInfo, EqualityAndHashIgnoreTheTagOnly)
{
    SdkUserInfo a = SdkUserInfo::fromJson(fullRecord);
    SdkUserInfo b = a;
    b.runtimeType = u"other"_s;
    EXPECT_EQ(a, b);
    // Equal values must hash alike, or a QHash or QSet would keep both as separate keys.
    EXPECT_EQ(qHash(a), qHash(b));
    // fullRecord sets disk_fail to true, so this really changes the field. The tags already
    // differed while a and b were equal, hence the inequality comes from this field alone.
    b.disFail = false;
    EXPECT_NE(a, b);
}

// The prefix is the model's name, not the struct's, and the list ends at disFail: the tag is
// written to JSON but left out of the text.
TEST(SdkUserInfo, TextFormListsFieldsInOrder)
{
    const QString text = SdkUserInfo::fromJson(fullRecord).toString();
    EXPECT_TRUE(text.startsWith(u"SdkUserInfoModel(sessionId: sid-1, portalDomain: portal.example, profilePhoto: /p.png"_s));
    EXPECT_TRUE(text.endsWith(u"isStable: true, disFail: true)"_s));
    EXPECT_TRUE(text.contains(u", usedMbytes: 2048, "_s));
    EXPECT_FALSE(text.contains(u"runtimeType"_s));
}

TEST(SdkUserInfoModel, NonObjectsGiveTheErrorVariant)
{
    // A JSON string becomes the message without its quotes; null and the array appear as their
    // JSON text.
    const struct
    {
        const char *json;
        QString message;
    } rows[] = {{"null", u"null"_s}, {R"("oops")", u"oops"_s}, {"[1]", u"[1]"_s}};
    for (const auto &row : rows) {
        const SdkUserInfoModel model = SdkUserInfoModel::fromJson(Json::parse(row.json));
        ASSERT_NE(model.error(), nullptr) << row.json;
        EXPECT_EQ(model.error()->message, row.message);
    }
    // A default-constructed Json is null, so this is the same case as the first row above.
    const SdkUserInfoModel error = SdkUserInfoModel::fromJson(Json());
    EXPECT_EQ(error.toString(), u"SdkUserInfoModel.error(message: null)"_s);
    // In JSON the variant is told by runtimeType, here "error" where a user record has "default".
    EXPECT_EQ(error.toJson().dump(), R"({"message":"null","runtimeType":"error"})");
    EXPECT_EQ(error, SdkUserInfoModel(SdkUserInfoError{u"null"_s}));
    EXPECT_NE(error, SdkUserInfoModel(SdkUserInfo()));
}

// Passes the model's fromJson to the generic reply decoder, as for any payload type: the decoder
// handles status and msg, the model handles data.
TEST(SdkUserInfoModel, DecodesAsTheSignInReply)
{
    const auto reply = SdkResponse<SdkUserInfoModel>::decode(
        R"({"status":true,"msg":"","data":{"sessionid":"s","uname":"U1000"}})", SdkUserInfoModel::fromJson);
    ASSERT_TRUE(reply.status());
    ASSERT_NE(reply.data().userInfo(), nullptr);
    EXPECT_EQ(reply.data().userInfo()->uname, u"U1000"_s);
    const auto failed = SdkResponse<SdkUserInfoModel>::decode(R"({"status":false,"msg":"MSG_CAPTCHA_ERR","data":null})",
                                                              SdkUserInfoModel::fromJson);
    // The msg code is turned into a NasError value, and the null data yields the error variant, so
    // a caller can still call data() on a failed reply.
    EXPECT_EQ(failed.err(), NasError::captchaError);
    EXPECT_NE(failed.data().error(), nullptr);
}

TEST(MapBackedUserModels, ReadTheirKeysWithDefaults)
{
    // The 7 is no object, yet it keeps its place in the list as a member whose getters return
    // defaults; "5" shows that numbers given as text are read here as well.
    const QList<SdkUserMemberInfo> members = SdkUserMemberInfo::getUserMemberInfoList(
        Json::parse(R"([{"phone":"1","used_mbytes":"5","is_admin":true,"memo_name":null}, 7])"));
    ASSERT_EQ(members.size(), 2);
    EXPECT_EQ(members[0].usedMbytes(), 5);
    EXPECT_TRUE(members[0].isAdmin());
    EXPECT_EQ(members[1].phone(), u""_s);
    EXPECT_EQ(members[1].status(), -1);
    SdkUserMemberInfo member = members[0];
    member.setMemoName(u"备注"_s);
    EXPECT_EQ(member.memoName(), u"备注"_s);
    EXPECT_TRUE(SdkUserMemberInfo::getUserMemberInfoList(Json::object()).isEmpty());

    QList<SdkNasListSvr> devices = SdkNasListSvr::getNasListSvr(Json::parse(R"([{"sn":"A","online":1}])"));
    ASSERT_EQ(devices.size(), 1);
    // The record has "online" but no "has_online": the getter reads its own key and does not fall
    // back to the similar one.
    EXPECT_FALSE(devices[0].hasOnline());
    devices[0].set("has_online", true);
    EXPECT_TRUE(devices[0].hasOnline());
    EXPECT_TRUE(SdkNasListSvr::getNasListSvr(Json()).isEmpty());
    // Stricter than the member list above: one element that is not an object makes the whole
    // device list throw.
    EXPECT_THROW(SdkNasListSvr::getNasListSvr(Json::parse(R"([{"sn":"A"}, 1])")), JsonTypeError);

    EXPECT_EQ(SdkLoginBarcodeInfo(Json::parse(R"({"ws_path":"ws://x"})")).ws_path(), u"ws://x"_s);
    // The text "1" does not count as true.
    EXPECT_FALSE(SdkVerifyCaptcha(Json::parse(R"({"captchaVerified":"1"})")).captchaVerified());
    EXPECT_EQ(toString(VCodeStatus::end), u"VCodeStatus.end"_s);
}

} // namespace
