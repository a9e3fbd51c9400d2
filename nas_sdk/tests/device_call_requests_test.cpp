// Every user, network, disk, Samba and chat-robot call as the fake device
// receives it: method, path, query and body bytes in order.
#include "nas_sdk/api/disk.h"
#include "nas_sdk/api/filesvr.h"
#include "nas_sdk/api/network.h"
#include "nas_sdk/api/user.h"
#include "nas_sdk/api/wx_robot.h"
#include "nas_sdk/tests/qstring_printer.h"
#include "signed_in_device_test.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A call reduced to the status of its reply.
using FlagCall = std::function<QCoro::Task<bool>()>;

// Turns a callable that makes a task of some reply type into one that yields only that reply's
// status(), so that calls with different reply types fit in one table. Nothing is sent while the
// table is built: makeTask runs only when the returned FlagCall is invoked and its task runs.
template<class MakeTask>
FlagCall call(MakeTask makeTask)
{
    // The coroutine reads makeTask from this closure, not from its own frame, so the FlagCall has
    // to stay alive until the task has ended. The tables below ensure that, as each row outlives
    // the await in check().
    return [makeTask]() -> QCoro::Task<bool> {
        const auto reply = co_await makeTask();
        co_return reply.status();
    };
}

// One row of a table: a call and the single request it must cause. Rows are filled in member order
// and may stop early; a row without the last entry gets Session::added.
struct Expected
{
    const char *name;
    FlagCall call;
    QByteArray method;
    QString path;
    // The session's keys are left out here, as the session member tells expectOneRequest about
    // them. A call that names its device by serial has "nas=FAKENAS0001" here and
    // Session::notSent.
    QByteArray query; // the call's own keys
    QByteArray body;
    // False is an expectation of its own: the request must have its exact form even where the fake
    // refuses it.
    std::optional<bool> status; // as the fake answers; nullopt: not checked
    Session session = Session::added;
};

class DeviceCallRequests : public SignedInDeviceTest
{
protected:
    // Runs one row: empties the log, awaits the call, then compares the logged request and, where
    // the row asks for it, the status.
    void check(const Expected &expected)
    {
        SCOPED_TRACE(expected.name);
        // Without this the requests of the row before would still be in the log, and the check for
        // exactly one request would fail.
        server().log().clear();
        const bool status = await(expected.call());
        expectOneRequest(expected.path, expected.method, expected.query, expected.body, expected.session);
        // Tests whether a status was given, not its value, so a row that expects false is compared
        // too.
        if (expected.status) {
            EXPECT_EQ(status, *expected.status);
        }
    }
};

// The rows run in order against one device with nothing reset between them, so a row meets what
// earlier ones left: addUser comes before the calls that change the same member.
TEST_F(DeviceCallRequests, UserCalls)
{
    const QString member = u"13900000002"_s;
    // The call gets the serial from the device's state, while the expected queries spell it out,
    // so those rows also depend on the fake's serial staying FAKENAS0001.
    const QString serial = device().state().serial();
    // A null digest is not treated alike everywhere: deForbidUser and removeUser drop the pwd_md5
    // key, while modifyPwd still sends old_pwd_md5 as an empty string. The photo goes out as raw
    // bytes without a JSON wrapper; its length of 6 counts 0x89, P, N, G, CR and LF.
    const Expected calls[] = {
        {"getInfo", call([] { return NasUser::getInfo(); }), "GET", u"/hollvue/user/getInfo"_s, "", "", true},
        {"getUserList", call([] { return NasUser::getUserList(); }), "GET", u"/hollvue/user/getUserList"_s, "", "", true},
        {"getTerminalList", call([] { return NasUser::getTerminalList(); }), "GET", u"/hollvue/user/getTerminalList"_s,
         "type=mobile", "", true},
        {"addUser", call([member] { return NasUser::addUser(member, u"d1"_s, u"memo"_s); }), "POST",
         u"/hollvue/user/addUser"_s, "", R"({"phone_no":"13900000002","pwd_md5":"d1","memo":"memo"})", true},
        {"modifyUserMemo", call([member] { return NasUser::modifyUserMemo(member, u"备注"_s); }), "POST",
         u"/hollvue/user/modifyUserMemo"_s, "", R"({"phone_no":"13900000002","memo":"备注"})", true},
        {"forbidUser", call([member] { return NasUser::forbidUser(member, u"d1"_s); }), "POST",
         u"/hollvue/user/forbidUser"_s, "", R"({"phone_no":"13900000002","pwd_md5":"d1"})", false},
        {"deForbidUser without digest", call([member] { return NasUser::deForbidUser(member, QString()); }), "POST",
         u"/hollvue/user/deForbidUser"_s, "", R"({"phone_no":"13900000002"})", false},
        {"removeUser without digest", call([member] { return NasUser::removeUser(member, QString()); }), "POST",
         u"/hollvue/user/removeUser"_s, "", R"({"phone_no":"13900000002"})", false},
        {"uploadPhoto", call([] { return NasUser::uploadPhoto(QByteArray("\x89PNG\r\n", 6)); }), "POST",
         u"/hollvue/user/uploadPhoto"_s, "", QByteArray("\x89PNG\r\n", 6), true},
        {"getCaptcha with the session", call([] { return NasUser::getCaptcha(ownerPhone); }), "POST",
         u"/hollvue/user/getCaptcha"_s, "", R"({"phone_no":"13900000001","company_name":"vqk"})", std::nullopt},
        {"getCaptcha by serial", call([serial] { return NasUser::getCaptcha(ownerPhone, serial); }), "POST",
         u"/hollvue/user/getCaptcha"_s, "nas=FAKENAS0001", R"({"phone_no":"13900000001","company_name":"vqk"})",
         std::nullopt, Session::notSent},
        {"getLoginBarcodeInfo", call([] { return NasUser::getLoginBarcodeInfo(); }), "GET",
         u"/hollvue/user/getLoginBarcodeInfo"_s, "", "", std::nullopt},
        {"resetPwd", call([serial] { return NasUser::resetPwd(ownerPhone, u"123456"_s, u"d2"_s, serial); }), "POST",
         u"/hollvue/user/resetPwd"_s, "nas=FAKENAS0001",
         R"({"phone_no":"13900000001","captcha":"123456","new_pwd_md5":"d2"})", false, Session::notSent},
        {"modifyNickname", call([] { return NasUser::modifyNickname(u"小明"_s); }), "POST",
         u"/hollvue/user/modifyNickname"_s, "", R"({"nick_name":"小明"})", true},
        {"modifyPhoneNo", call([] { return NasUser::modifyPhoneNo(u"13900000003"_s, u"4321"_s); }), "POST",
         u"/hollvue/user/modifyPhoneNo"_s, "", R"({"phone_no":"13900000003","captcha":"4321"})", false}, // no code was sent
        {"modifyPwd without old digest", call([] { return NasUser::modifyPwd(u"d3"_s, QString()); }), "POST",
         u"/hollvue/user/modifyPwd"_s, "", R"({"old_pwd_md5":"","new_pwd_md5":"d3"})", false},
    };
    // A failed row does not end the loop; the trace set in check() tells which row a failure
    // belongs to.
    for (const Expected &expected : calls)
        check(expected);
}

// As in the user table, the method follows the payload and not the effect: calls that change the
// device, such as enableBondMode6 or stopSambaService, are GET without a body, and POST rows are
// those that carry one.
TEST_F(DeviceCallRequests, NetworkDiskSambaAndChatRobotCalls)
{
    // The chat-robot calls use the path segment doveri. getWxMsgList(2, 20) becomes
    // page=2&size=20, to which the SDK adds type=all itself, and removeMsg({7}) sends its ids as a
    // JSON array.
    const Expected calls[] = {
        {"getNetworkConfig2", call([] { return NasNetwork::getNetworkConfig2(); }), "GET",
         u"/hollvue/network/getNetworkConfig2"_s, "", "", true},
        {"enableBondMode6", call([] { return NasNetwork::enableBondMode6(); }), "GET",
         u"/hollvue/network/enableBondMode6"_s, "", "", true},
        {"disableBondMode6", call([] { return NasNetwork::disableBondMode6(); }), "GET",
         u"/hollvue/network/disableBondMode6"_s, "", "", true},
        {"getDiskList", call([] { return NasDisk::getDiskList(); }), "GET", u"/hollvue/disk/getDiskList"_s, "", "", true},
        {"getSambaStatus", call([] { return NasFileSvr::getSambaStatus(); }), "GET", u"/hollvue/filesvr/getSambaStatus"_s,
         "", "", true},
        {"startSambaService", call([] { return NasFileSvr::startSambaService(); }), "GET",
         u"/hollvue/filesvr/startSambaService"_s, "", "", true},
        {"stopSambaService", call([] { return NasFileSvr::stopSambaService(); }), "GET",
         u"/hollvue/filesvr/stopSambaService"_s, "", "", true},
        {"delSambaAccount", call([] { return NasFileSvr::delSambaAccount(); }), "GET",
         u"/hollvue/filesvr/delSambaAccount"_s, "", "", true},
        {"addSambaAccount", call([] { return NasFileSvr::addSambaAccount(u"p@ss word"_s); }), "POST",
         u"/hollvue/filesvr/addSambaAccount"_s, "", R"({"pwd":"p@ss word"})", true},
        {"updateSambaPassword", call([] { return NasFileSvr::updateSambaPassword(u"n"_s); }), "POST",
         u"/hollvue/filesvr/updateSambaPassword"_s, "", R"({"pwd":"n"})", true},
        {"getWxMsgList", call([] { return NasWxRobot::getWxMsgList(2, 20); }), "GET", u"/hollvue/doveri/getList"_s,
         "page=2&size=20&type=all", "", true},
        {"removeMsg", call([] { return NasWxRobot::removeMsg({7}); }), "POST", u"/hollvue/doveri/removeMsg"_s, "",
         R"({"msg_idL":[7]})", true},
    };
    for (const Expected &expected : calls)
        check(expected);
}

// Does not go through check(), which wants exactly one request, because background probes may
// reach the same path during the await.
TEST_F(DeviceCallRequests, ProbeCarriesTheTimeInMicroseconds)
{
    server().log().clear();
    const NasReply reply = await(NasUser::isHomeNas());

    EXPECT_EQ(reply.statusCode, 200);
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
        ConnectedSdk::instance().clock().now().time_since_epoch());
    // Probes of the server manager, if any, carry the same time: it does not move here.
    const auto requests = server().log().withPath(u"/hollvue/user/isHomeNas"_s);
    // Has to be fatal, since last() on an empty list is undefined.
    ASSERT_FALSE(requests.isEmpty());
    // The time comes first and the session keys follow it. A virtual time of 1.5 s would read
    // t=1500000.
    EXPECT_EQ(requests.last().rawQuery, "t=" + QByteArray::number(micros.count()) + "&" + sessionKeys());
}

} // namespace
