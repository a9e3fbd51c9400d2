// The two copies of getErrorCode: every code of their tables in both
// languages, the codes they do not name, and the language of the moment.
#include "nas_core/utils/error_code.h"
#include "nas_file_manager/util/error_code.h"
#include "nas_i18n/locale_runtime.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using nas::i18n::AppLocale;
using nas::i18n::LocaleRuntime;
using nas::i18n::StringModule;

namespace {

// One expected row: a result code and its text in each language.
struct Message
{
    QStringView code;
    QString english;
    QString chinese;
};

// Expected for a code that a table does not name, in both copies.
const QString kDefaultEnglish =
    u"Unable to connect to the device, please check if the device is running properly."_s;
const QString kDefaultChinese = u"连接不上设备，请检查设备是否正常运行或重启nas设备"_s;

// The general copy.
const std::vector<Message> &generalMessages()
{
    // The texts are written out and not read from the translation tables, so a changed translation
    // or a code tied to the wrong accessor makes the comparison fail. The list is built once, on
    // the first call.
    static const std::vector<Message> messages = {
        {u"MSG_CAPTCHA_ERR", u"Incorrect verification code"_s, u"验证码错误"_s},
        {u"MSG_INVALID_PWD", u"Invalid password"_s, u"密码不正确"_s},
        {u"errorMsgNotFound", u"Not found"_s, u"未找到"_s},
        {u"MSG_USER_NOTFOUND", u"Unregistered account"_s, u"账号未注册"_s},
        {u"MSG_PERMISSION_ERR", u"Have no authority"_s, u"没有权限"_s},
        {u"MSG_INVALID_USERPWD", u"The user name or password is incorrect"_s, u"用户名或者密码错误"_s},
        {u"MSG_INVALID_ORGPWD", u"Incorrect original password"_s, u"原始密码错误"_s},
        {u"MSG_DUPLICATE_USER", u"User already exists"_s, u"用户已经存在"_s},
        {u"MSG_ALREADY_EXIST", u"The file already exists"_s, u"该文件已存在"_s},
        {u"MSG_REMOVEUSER_FORBID", u"Before deleting, please disable the user first"_s, u"删除之前，需要先禁用该用户"_s},
        {u"MSG_REMOVEUSER_FORBID_NOTTIME", u"Disable period not reached"_s, u"禁用期限没到"_s},
        {u"MSG_OUTER_SERVICE_ERR", u"External service request error"_s, u"请求外部服务出错"_s},
        {u"MSG_INTERNAL_ERR",
         u"Internal server error, unable to connect to the device. Please check if the device is running properly."_s,
         u"服务器内部错误，请检查设备是否正常运行或重启nas设备后再试"_s},
        {u"MSG_INVALID_PARAMETER", u"Parameter invalid"_s, u"参数不合法"_s},
        {u"MSG_SERVICE_CLOSED", u"Failed to start the service, please contact the administrator."_s,
         u"开启服务失败、请联系管理员"_s},
        {u"MSG_SYSTEM_STATUS_ERROR", u"System configuration mismatch"_s, u"系统状态不比配"_s},
        {u"MSG_REDIS_ERROR", u"System error. Restart device."_s, u"系统检测异常、请重启设备"_s},
        {u"MSG_IS_INITING", u"Initializing the system, please wait..."_s, u"正在初始化系统，请稍候..."_s},
        {u"MSG_DB_ERROR", u"System recovered. Restart device."_s, u"系统检测异常、请重启设备"_s},
        {u"MSG_USER_NEED_LOGIN", u"Login expired, please log in again"_s, u"登录失效，请重新登录"_s},
        {u"MSG_NOTFOUND", u"Resource not found"_s, u"资源没有找到"_s},
        {u"MSG_FORBID_ALREADY", u"Account disabled,contact admin"_s, u"账号已被禁用，请联系管理员"_s},
        {u"MSG_DISK_WRITE_DISABLE", u"Disk is full, please replace the hard disk or free up space before proceeding."_s,
         u"硬盘容量不足，需要更换硬盘或释放空间才可以操作"_s},
    };
    return messages;
}

// The file-manager copy: the same codes but MSG_FORBID_ALREADY, five texts differ.
std::vector<Message> fileManagerMessages()
{
    // Derived from the general list so that only the differences are spelled out: 23 rows less the
    // skipped one leave 22, the size of the file manager's table.
    std::vector<Message> messages;
    // Each row is taken by value, because the general list is shared and must stay unchanged when
    // a text is replaced.
    for (Message message : generalMessages()) {
        if (message.code == u"MSG_FORBID_ALREADY")
            continue;
        // The first three branches replace only the Chinese text and the last one replaces both
        // languages, which makes the five differing texts.
        if (message.code == u"MSG_INVALID_PWD")
            message.chinese = u"密码不合法"_s;
        else if (message.code == u"MSG_INVALID_ORGPWD")
            message.chinese = u"原密码错误"_s;
        else if (message.code == u"MSG_REDIS_ERROR")
            message.chinese = u"登录异常、请联系客服人员"_s;
        else if (message.code == u"MSG_DB_ERROR")
            message = {message.code, u"System error. Restart device."_s, u"服务异常，请重启NAS设备"_s};
        messages.push_back(message);
    }
    return messages;
}

// The last two differ from "MSG_NOTFOUND" only in case and by a trailing space. They would fail if
// the lookup began to ignore case or trim its input.
const std::vector<QStringView> kUnnamedCodes = {
    u"", u"MSG_NETWORK_ERROR", u"MSG_NAS_CONNECTION_LOST", u"Local_Msg_Cancel_By_User",
    u"Local_Msg_Network_Disconnect", u"Local_Msg_Network_Error", u"ack_ping", u"NasError.notFound", u"msg_notfound",
    u"MSG_NOTFOUND ",
};

// The switch goes through the file manager's settings but loads the tables of every module, so it
// also decides the language of the general copy. The run time is shared by the whole process and
// keeps the locale after a test ends, so each test selects its own language first.
void switchTo(AppLocale locale)
{
    LocaleRuntime::instance().settings(StringModule::fileManager).setLocale(locale);
}

// Takes the lookup as a function pointer, so both copies pass through the same checks. The locale
// is the outer loop: one switch serves all rows and all unnamed codes of that language.
void expectMessages(QString (*getErrorCode)(QStringView), const std::vector<Message> &messages)
{
    for (AppLocale locale : nas::i18n::kAppLocales) {
        switchTo(locale);
        const bool english = locale == AppLocale::en;
        for (const Message &message : messages)
            EXPECT_EQ(getErrorCode(message.code), english ? message.english : message.chinese)
                << message.code.toString().toStdString();
        for (QStringView code : kUnnamedCodes)
            EXPECT_EQ(getErrorCode(code), english ? kDefaultEnglish : kDefaultChinese) << code.toString().toStdString();
    }
}

// The expected list here includes MSG_FORBID_ALREADY, which the other copy leaves to the default
// message.
TEST(ErrorCode, GeneralCopy)
{
    expectMessages(&nas_core::ErrorExtension::getErrorCode, generalMessages());
}

TEST(ErrorCode, FileManagerCopy)
{
    expectMessages(&nas_file_manager::ErrorExtension::getErrorCode, fileManagerMessages());
    // kAppLocales ends with zhCn, so the loop leaves Chinese selected and English has to be chosen
    // again for the next check.
    switchTo(AppLocale::en);
    // fileManagerMessages() drops this code, so its fall to the default message is checked
    // separately.
    EXPECT_EQ(nas_file_manager::ErrorExtension::getErrorCode(u"MSG_FORBID_ALREADY"), kDefaultEnglish);
}

// Asks for the same code before and after a switch. A message remembered from the first call would
// fail the second comparison.
TEST(ErrorCode, TakesTheLanguageOfTheMomentOfTheCall)
{
    switchTo(AppLocale::en);
    EXPECT_EQ(nas_core::ErrorExtension::getErrorCode(u"MSG_NOTFOUND"), u"Resource not found"_s);
    switchTo(AppLocale::zhCn);
    EXPECT_EQ(nas_core::ErrorExtension::getErrorCode(u"MSG_NOTFOUND"), u"资源没有找到"_s);
}

} // namespace
