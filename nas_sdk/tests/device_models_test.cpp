// The network, disk, Samba and chat-robot models read from device replies.
#include "nas_sdk/struct/disk_info.h"
#include "nas_sdk/struct/network_config.h"
#include "nas_sdk/struct/samba_detail.h"
#include "nas_sdk/struct/total_list.h"
#include "nas_sdk/struct/wx_msg.h"
#include "nas_sdk/tests/qstring_printer.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The reply holds eth0 only. Asking for bond0 or wlan0 must still give a usable model whose
// numbers are -1 and whose strings and lists are empty.
TEST(NetworkConfig, MissingInterfaceReadsAsAnEmptyModel)
{
    const SdkNetworkConfig2 config(Json::parse(R"({"eth0": {"index": 1, "carrier": 1, "ipv4_addr": "192.168.1.20",
        "dnsL": ["192.168.1.1", "8.8.8.8"], "rx_speed": 1024}})"));

    EXPECT_EQ(config.eth0().ipv4_addr(), u"192.168.1.20"_s);
    EXPECT_EQ(config.eth0().dnsL(), (QStringList{u"192.168.1.1"_s, u"8.8.8.8"_s}));
    EXPECT_EQ(config.eth0().rxSpeed(), 1024);
    // -1 keeps "not reported" apart from a carrier reported as 0.
    EXPECT_EQ(config.bond0().carrier(), -1);
    EXPECT_EQ(config.bond0().index(), -1);
    EXPECT_EQ(config.bond0().ipv4_addr(), QString());
    EXPECT_TRUE(config.wlan0().dnsL().isEmpty());
}

// Equality and hash have to agree on the slot alone, or sets of disks would hold one slot twice.
TEST(DiskList, DisksAreOneModelPerElementAndEqualBySlot)
{
    // The second element is a string, not an object. It still becomes a model, so the list keeps
    // the array's length and positions, and its slot reads as -1.
    const SdkDiskList disks(Json::parse(R"({"raidType": "RAID1", "validDiskL": [{"slot": 1, "model": "A"}, "x"]})"));

    const QList<SdkDiskInfo> valid = disks.validDiskL();
    ASSERT_EQ(valid.size(), 2);
    EXPECT_EQ(valid[0].model(), u"A"_s);
    EXPECT_EQ(valid[1].slot(), -1);
    EXPECT_TRUE(disks.newDiskL().isEmpty());
    EXPECT_EQ(disks.disksizeMbytes(), -1);

    const SdkDiskInfo sameSlot(Json{{"slot", 1}, {"model", "B"}, {"serial", "other"}});
    EXPECT_EQ(valid[0], sameSlot);
    EXPECT_NE(valid[0], valid[1]);
    // Both have slot 1, so the set keeps one of them although model and serial differ.
    EXPECT_EQ(QSet<SdkDiskInfo>({valid[0], sameSlot}).size(), 1);
}

// A reply can succeed and still carry data of the wrong shape: an object in place of the array
// gives status true with an empty list, not one entry.
TEST(SambaDetail, ListOnlyFromAnArray)
{
    const auto fromObject = SdkResponse<QList<SdkSambaDetail>>::decode(
        R"({"status": true, "msg": "", "data": {"samba_url": "\\\\nas\\U1000"}})", &SdkSambaDetail::getSambaList);
    EXPECT_TRUE(fromObject.status());
    EXPECT_TRUE(fromObject.data().isEmpty());

    // Flags are read leniently: the string "true" counts as true, and the element 3, which has no
    // members, becomes an entry with its flags false.
    const auto fromArray = SdkResponse<QList<SdkSambaDetail>>::decode(
        R"({"status": true, "msg": "", "data": [{"service_start": true, "account_start": "true",
            "samba_url": "\\\\nas\\U1000"}, 3]})",
        &SdkSambaDetail::getSambaList);
    ASSERT_EQ(fromArray.data().size(), 2);
    EXPECT_TRUE(fromArray.data()[0].service_start());
    EXPECT_TRUE(fromArray.data()[0].account_start());
    // The raw JSON text has four backslashes, which JSON decoding halves to two; the C++ literal
    // here is halved in the same way by the compiler.
    EXPECT_EQ(fromArray.data()[0].samba_url(), u"\\\\nas\\U1000"_s);
    EXPECT_FALSE(fromArray.data()[1].service_start());
}

// For msgtype "text" the content is taken from "text", otherwise from "image", also when msgtype
// is missing. The video row has content only under "text" and so must read as empty.
TEST(WxMessage, ContentComesFromTextOnlyForTextMessages)
{
    const struct
    {
        Json item;
        QString content;
        QString absolutePath;
    } cases[] = {
        {Json::parse(R"({"msgtype": "text", "text": {"content": "hi"}, "image": {"content": "no"}})"), u"hi"_s, QString()},
        {Json::parse(R"({"msgtype": "video", "text": {"content": "no"}, "image": {"absolute_path": "/U1000/v.mp4"}})"),
         QString(), u"/U1000/v.mp4"_s},
        {Json::parse(R"({"image": {"content": "img", "absolute_path": "/U1000/p.jpg"}})"), u"img"_s, u"/U1000/p.jpg"_s},
    };
    for (const auto &c : cases) {
        const SdkWxMsgListItem item(c.item);
        EXPECT_EQ(item.data().content(), c.content);
        EXPECT_EQ(item.absolutePath(), c.absolutePath);
        // Holds for the video row too: the file type does not follow msgtype.
        EXPECT_EQ(item.fileType(), FileTypes::pic);
        EXPECT_FALSE(item.livp());
    }
}

// The coordinates of a location message are read from its "image" object. The origin flag starts
// false and, like the download status, is set on the item afterwards.
TEST(WxMessage, LocationAndPreviewFlags)
{
    SdkWxMsgListItem item(Json::parse(R"({"msgtype": "location", "uname": "U1000",
        "image": {"latitude": 30.5, "longitude": "east"}})"));
    EXPECT_DOUBLE_EQ(item.data().latitude(), 30.5);
    EXPECT_DOUBLE_EQ(item.data().longitude(), 0.0); // not a number: no failure
    EXPECT_FALSE(item.origin());
    item.setOrigin(true);
    item.setDownloadStatus(15);
    EXPECT_TRUE(item.origin());
    EXPECT_EQ(item.downloadStatus(), 15);
}

// Only http and https links pass; other schemes and an empty link come back as an empty string, so
// callers need to test for that before opening one.
TEST(WxMessage, LinkIsHandedOutOnlyForWebAddresses)
{
    const struct
    {
        const char *link;
        QString expected;
    } cases[] = {
        {"https://example.com/a", u"https://example.com/a"_s},
        {"http://example.com/a", u"http://example.com/a"_s},
        {"file:///etc/passwd", QString()},
        {"javascript:alert(1)", QString()},
        {"", QString()},
    };
    for (const auto &c : cases) {
        const SdkWxMsgData data(Json{{"link_url", c.link}});
        EXPECT_EQ(data.link_url(), c.expected) << c.link;
    }
}

// With "data" an empty object, the list is empty and the total is -1, not 0, which tells a failed
// reply from a list that has no messages.
TEST(WxMessage, FailedListReplyHasNoItems)
{
    const auto reply = SdkResponse<SdkTotalList<SdkWxMsgListItem>>::decode(
        R"({"status": false, "data": {}, "msg": "Local_Msg_Network_Error"})",
        [](const Json &value) { return SdkTotalList<SdkWxMsgListItem>(value); });
    EXPECT_FALSE(reply.status());
    EXPECT_TRUE(reply.data().list().isEmpty());
    EXPECT_EQ(reply.data().total(), -1);
}

} // namespace
