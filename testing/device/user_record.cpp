/*
 * Builds the JSON record that describes a user together with the device, and the path of the
 * user's picture. Values come from the user, the device profile and the state; fields without a
 * source there are constants. Nothing is stored, so each call reflects the state at that moment.
 */
#include "testing/device/user_record.h"

namespace fixture {

// The photo route compares request paths with this result, and the record hands it to clients, so
// both follow any change made here. A user named "u1" gets "/user/photo/u1.png".
QString photoPath(const DeviceUser &user)
{
    return QStringLiteral("/user/photo/") + user.name + QStringLiteral(".png");
}

// The sid is copied into the record without a session lookup, so callers pass the one they mean.
nlohmann::ordered_json userRecord(const DeviceState &state, const DeviceUser &user, const QString &sid)
{
    const DeviceProfile &profile = state.profile();
    // Root of the user's folders: the name "u1" gives "/u1/kuai", "/u1/weixin", "/u1/dcim" and
    // "/u1/album".
    const std::string home = "/" + user.name.toStdString();
    // The list becomes a JSON object because each entry is a pair that starts with a string; one
    // entry of another shape would turn the whole record into an array. The ordered type keeps the
    // keys as listed here.
    return {
        {"sessionid", sid.toStdString()},
        {"portal_domain", profile.portalDomain.toStdString()},
        {"profile_photo", photoPath(user).toStdString()},
        {"kuai_dir", home + "/kuai"},
        {"used_mbytes", user.usedMbytes},
        {"nick_name", user.nickName.toStdString()},
        {"verysync_status", "running"},
        {"bWriteDisk_Disable", false},
        {"dcim_disable_time", ""},
        {"weixin_disable_time", ""},
        {"eth0_ip", profile.eth0Ip.toStdString()},
        {"wlan0_ip", profile.wlan0Ip.toStdString()},
        {"phone_name", user.nickName.toStdString()},
        {"foreign_visit", 0},
        {"newMsgNum", "0"},
        {"newWXMsgNum", 0},
        {"dcim_auto", 0},
        {"weixin_auto", 0},
        {"status", user.status},
        {"user_id", state.userNumber(user.phone)},
        {"uname", user.name.toStdString()},
        {"phone", user.phone.toStdString()},
        {"weixin_dir", home + "/weixin"},
        {"dcim_dir", home + "/dcim"},
        {"term_type", "PC"},
        {"create_time", "2024-01-01 08:00:00"},
        {"diskfree_mbytes", profile.diskFreeMb},
        {"disksize_mbytes", profile.diskSizeMb},
        {"user_num", state.users().size()},
        {"sandbox_inited", 1},
        {"sandbox_opened", 1},
        {"photo_album_dir", home + "/album"},
        {"gender", ""},
        {"nas_model", profile.model.toStdString()},
        {"nas_sn", state.serial().toStdString()},
        {"term_uniq_id", ""},
        {"is_admin", user.admin},
        {"disk_changed", false},
        {"is_first_login", false},
        {"used_checktime", profile.usageCheckTime.toStdString()},
        {"doveri_bind", 0},
        {"display_phone_name", user.phone.toStdString()},
        {"task_id", ""},
        {"disk_init", true},
        {"havePwd", !user.passwordMd5.isEmpty()},
        {"is_stable", true},
        {"disk_fail", false},
    };
}

} // namespace fixture
