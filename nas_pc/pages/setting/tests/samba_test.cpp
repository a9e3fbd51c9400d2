// The Samba page in both copies against the fake device's Samba service.
#include "service_pages_support.h"

#include "nas_core/router/locator.h"
#include "nas_pc/pages/setting/samba_page.h"
#include "nas_pc/pages/setting/samba_sdk.h"
#include "nas_core/utils/error_code.h"
#include "nas_file_manager/util/error_code.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_sdk/tests/log_capture.h"
#include "testing/http/fault.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The account name of the signed-in user on the fake device. It is both the last part of the share
// path and the key under which the device keeps the Samba password.
QString ownName(bool admin)
{
    return admin ? u"U1000"_s : QString::fromLatin1(ServicePagesEnvironment::kMemberName);
}

// One starting state of the device and user, with what is expected of it. switchCall holds the
// name of a filesvr call, "confirm" or "password" for a dialog, or nothing if the switch must do
// nothing.
struct SambaRow
{
    const char *name;
    bool admin;
    bool started;
    bool account;
    bool reminder;          // asks the member to set a password
    const char *switchCall; // the call a change of the switch sends, or the dialog it opens
};

// GoogleTest finds this function by the argument's type and prints the row's name instead of its
// raw bytes.
void PrintTo(const SambaRow &row, std::ostream *out)
{
    *out << row.name;
}

class SambaTable : public ::testing::TestWithParam<SambaRow>
{
};

// Role x service x account: what the status shows and what the switch does.
TEST_P(SambaTable, StatusAndSwitch)
{
    const SambaRow &row = GetParam();
    for (const SambaCopy copy : {SambaCopy::account, SambaCopy::settings}) {
        SCOPED_TRACE(copy == SambaCopy::account ? "account copy" : "settings copy");
        // A new environment for each copy, because the switch changes the device's state and the
        // second copy has to start from the same row.
        ServicePagesEnvironment environment(row.admin);
        fixture::DeviceSamba &samba = environment.device().services().samba;
        samba.serviceStarted = row.started;
        // An account exists for the device when a password is stored under the user's name.
        if (row.account)
            samba.passwords.insert(ownName(row.admin), u"old"_s);
        SambaSdk sdk(*NasSdk::userRepository(), copy);
        await(sdk.getSambaStatus());
        EXPECT_EQ(sdk.isStart(), row.started);
        EXPECT_EQ(sdk.isAccountStart(), row.account);
        EXPECT_EQ(environment.host->openCount(u"normalDialog"_s), row.reminder ? 1 : 0);
        // Takes the part before the first colon, so a port in the profile's address does not end
        // up in the expected paths.
        const QString host = environment.device().state().profile().eth0Ip.section(u':', 0, 0);
        if (row.started) {
            EXPECT_EQ(sdk.windowsSambaUrl(), u"\\\\"_s + host + u'\\' + ownName(row.admin));
            EXPECT_EQ(sdk.macSambaUrl(), u"smb://"_s + host + u'/' + ownName(row.admin));
        } else if (copy == SambaCopy::settings) {
            // With the service stopped there is no path to show, so both addresses hold a
            // placeholder, and the two copies use different words for it. The account copy's word
            // is checked here just for a user without an account.
            EXPECT_EQ(sdk.windowsSambaUrl(), u"空"_s);
            EXPECT_EQ(sdk.macSambaUrl(), u"空"_s);
        } else if (!row.account) {
            EXPECT_EQ(sdk.windowsSambaUrl(), u"Empty"_s);
        }
        // Clears what reading the status left behind: a reminder shares its tag with the
        // confirmation dialog, and earlier requests would be counted as the switch's own.
        while (environment.host->openCount() > 0)
            environment.host->dismiss();
        environment.device().server().log().clear();

        // Not awaited, since on some rows it waits for a dialog that is answered further down.
        sdk.toggleService();
        const QString expected = QString::fromLatin1(row.switchCall);
        // Stopping the service asks first. The test waits for the device call and then for
        // isStart(), because the call is counted before its reply has been handled.
        if (expected == u"confirm") {
            ASSERT_TRUE(processEventsUntil([&] { return environment.host->openCount(u"normalDialog"_s) == 1; }));
            environment.host->dismiss(u"normalDialog"_s, QVariant(true));
            ASSERT_TRUE(processEventsUntil([&] { return environment.requests(u"filesvr/stopSambaService"_s) == 1; }));
            ASSERT_TRUE(processEventsUntil([&] { return !sdk.isStart(); }));
            EXPECT_FALSE(samba.serviceStarted);
        } else if (expected == u"password") {
            ASSERT_TRUE(processEventsUntil([&] { return environment.host->openCount(u"inputDialog"_s) == 1; }));
            // The password goes straight to the SDK instead of being typed. The input dialog has
            // to close whether the device accepts the account or not.
            await(sdk.addSambaAccount(u"new pass"_s));
            EXPECT_EQ(environment.host->openCount(u"inputDialog"_s), 0);
            if (row.started) {
                EXPECT_TRUE(sdk.isStart());
                EXPECT_TRUE(sdk.isAccountStart());
                EXPECT_EQ(samba.passwords.value(ownName(row.admin)), u"new pass"_s);
            } else {
                // The device keeps no account on a closed service: a failure, shown as one.
                EXPECT_FALSE(sdk.isAccountStart());
                EXPECT_FALSE(samba.passwords.contains(ownName(row.admin)));
                EXPECT_EQ(environment.host->toasts().current(), u"Service failed. Contact admin"_s);
            }
        } else if (expected.isEmpty()) {
            // Gives a wrongly sent call time to go out, so that the zero counts below mean
            // something.
            drainEvents();
            for (const char *call : {"startSambaService", "stopSambaService", "delSambaAccount", "addSambaAccount"})
                EXPECT_EQ(environment.requests(u"filesvr/"_s + QLatin1String(call)), 0) << call;
            EXPECT_EQ(environment.host->openCount(), 0);
        } else {
            // The switch sends its call without a question here. For a member on a running service
            // that is delSambaAccount, and isStart() is expected to turn false after it too.
            ASSERT_TRUE(processEventsUntil([&] { return environment.requests(u"filesvr/"_s + expected) == 1; }));
            // A wait that runs out is not fatal here; the check on the next line reports it and
            // the loop goes on to the other copy.
            processEventsUntil([&] { return sdk.isStart() != row.started; });
            EXPECT_NE(sdk.isStart(), row.started);
        }
    }
}

// Two roles, two service states and two account states give the eight rows. The row's name becomes
// part of the test's name, so it may hold only letters, digits and underscores, and it has to be
// unique.
INSTANTIATE_TEST_SUITE_P(
    RoleServiceAccount, SambaTable,
    ::testing::Values(SambaRow{"admin_running_account", true, true, true, false, "confirm"},
                      SambaRow{"admin_running_noAccount", true, true, false, false, "confirm"},
                      SambaRow{"admin_stopped_account", true, false, true, false, "startSambaService"},
                      SambaRow{"admin_stopped_noAccount", true, false, false, false, "startSambaService"},
                      SambaRow{"member_running_account", false, true, true, false, "delSambaAccount"},
                      SambaRow{"member_running_noAccount", false, true, false, true, "delSambaAccount"},
                      SambaRow{"member_stopped_account", false, false, true, false, ""},
                      SambaRow{"member_stopped_noAccount", false, false, false, false, "password"}),
    [](const auto &info) { return std::string(info.param.name); });

// Makes the device refuse the stop call with the same code for both copies and compares the toast
// with the text of each copy's own table.
TEST(SambaPage, EachCopyTellsAFailureInItsOwnTable)
{
    // The two tables differ on a disabled account: only the settings copy's table lists it.
    const QString code = u"MSG_FORBID_ALREADY"_s;
    // If both tables gave the same text, the toast could not show which one was used, so the test
    // ends here.
    ASSERT_NE(nas_file_manager::ErrorExtension::getErrorCode(code), nas_core::ErrorExtension::getErrorCode(code));
    const struct
    {
        SambaCopy copy;
        QString text;
    } rows[] = {
        {SambaCopy::account, nas_file_manager::ErrorExtension::getErrorCode(code)},
        {SambaCopy::settings, nas_core::ErrorExtension::getErrorCode(code)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.copy == SambaCopy::account ? "account copy" : "settings copy");
        ServicePagesEnvironment environment(true);
        environment.device().server().faults().inject(u"/hollvue/filesvr/stopSambaService"_s,
                                                      fixture::Fault::answer(fixture::HttpResponse::failure(code)).once());
        SambaSdk sdk(*NasSdk::userRepository(), row.copy);
        // Called directly and not through the switch, so no confirmation dialog has to be
        // answered.
        await(sdk.stopSambaService());
        EXPECT_EQ(environment.host->toasts().current(), row.text);
    }
}

// The device's address and the share paths that hold it are masked whole in
// the log, in both copies.
TEST(SambaPage, TheDevicesAddressNeverReachesTheLog)
{
    for (const SambaCopy copy : {SambaCopy::account, SambaCopy::settings}) {
        SCOPED_TRACE(copy == SambaCopy::account ? "account copy" : "settings copy");
        ServicePagesEnvironment environment(true);
        environment.device().services().samba.serviceStarted = true;
        const QString host = environment.device().state().profile().eth0Ip.section(u':', 0, 0);
        // Capturing starts before the SDK is built, so that lines logged by its constructor are
        // searched as well.
        CapturedLog log;
        SambaSdk sdk(*NasSdk::userRepository(), copy);
        EXPECT_EQ(await(sdk.getIpAddress()), host);
        await(sdk.getSambaStatus());
        // The address must really be in the path; otherwise its absence from the log would prove
        // nothing.
        ASSERT_TRUE(sdk.windowsSambaUrl().contains(host));
        const QString logs = log.text();
        // The masked lines must be present, which shows that these values were logged and that the
        // log is not just empty.
        EXPECT_TRUE(logs.contains(u"ipAddress :***"_s)) << logs.toStdString();
        EXPECT_TRUE(logs.contains(u"windowsSambaUrl.value:***"_s)) << logs.toStdString();
        EXPECT_FALSE(logs.contains(host)) << logs.toStdString();
    }
}

// The literal is a Windows path with its backslashes escaped: two lead the host and one precedes
// the share. The Mac form puts "smb:" in front and turns each backslash into a slash.
TEST(SambaPaths, MacUrlFromTheShare)
{
    EXPECT_EQ(SambaSdk::macUrlOf(u"\\\\192.168.1.2\\U1000"_s), u"smb://192.168.1.2/U1000"_s);
}

TEST(SambaPage, CopyLinksAndTheSettingsCopyRules)
{
    ServicePagesEnvironment environment(false);
    environment.device().services().samba.serviceStarted = false;
    SambaPage page(*NasSdk::userRepository(), SambaCopy::settings, environment.window.get());
    page.show();
    // Until the status is read: a late reply would undo the account set below.
    ASSERT_TRUE(processEventsUntil([&] {
        return environment.requests(u"filesvr/getSambaStatus"_s) == 1 && !environment.host->isLoading();
    }));
    drainEvents();
    // No account: no copy links; a stopped service: the password button does nothing.
    for (QPushButton *link : page.copyLinks())
        EXPECT_TRUE(link->isHidden());
    // The service is still stopped at this point, so the click must not open the password dialog.
    page.passwordButton()->click();
    EXPECT_EQ(environment.host->openCount(u"inputDialog"_s), 0);

    // Sets the state in the SDK alone, without a call to the device, to see the links appear with
    // the account.
    page.sharingServiceSdk().isAccountStart.set(true);
    // The last link is the one for the cache command, as the clipboard text below confirms.
    QPushButton *command = page.copyLinks().last();
    EXPECT_FALSE(command->isHidden());
    command->click();
    EXPECT_EQ(QApplication::clipboard()->text(), u"net use * /delete /y"_s);
    EXPECT_EQ(environment.host->toasts().current(), u"Copy successfully net use * /delete /y"_s);
}

// Keeps two pages of different copies alive at once, in both orders. The page opened second must
// neither take over the first page's controller nor run on it.
TEST(SambaPage, EachCopyKeepsItsOwnControllerWhileTheOtherIsRegistered)
{
    ServicePagesEnvironment environment(true);
    for (const auto &[first, second] : {std::pair{SambaCopy::settings, SambaCopy::account},
                                        std::pair{SambaCopy::account, SambaCopy::settings}}) {
        SambaPage shown(*NasSdk::userRepository(), first, environment.window.get());
        SambaPage opened(*NasSdk::userRepository(), second, environment.window.get());
        EXPECT_EQ(shown.sharingServiceSdk().copy(), first);
        EXPECT_EQ(opened.sharingServiceSdk().copy(), second);
        opened.sharingServiceSdk().isStart.set(true); // rebuilds the page by its own copy's rules
        drainEvents();
    }
}

// Both copies head the page with the service's settings, in each language, on one line.
TEST(SambaPage, BothCopiesNameTheServiceInTheirHeading)
{
    ServicePagesEnvironment environment(true);
    auto &locale = nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager);
    for (const auto &[language, heading] : {std::pair{u"en"_s, u"Samba Settings"_s}, std::pair{u"zh_CN"_s, u"Samba设置"_s}}) {
        // The language is set before the page is built, so the heading is read in that language
        // from the start.
        locale.setLocaleRaw(language);
        for (const SambaCopy copy : {SambaCopy::account, SambaCopy::settings}) {
            SCOPED_TRACE((language + (copy == SambaCopy::account ? u", account copy"_s : u", settings copy"_s)).toStdString());
            SambaPage page(*NasSdk::userRepository(), copy, environment.window.get());
            page.show();
            drainEvents();
            QStringList texts;
            for (const QLabel *label : page.findChildren<QLabel *>())
                texts << label->text();
            // The heading can sit on a label or on a tool button, so the texts of both are
            // gathered. The width is checked just where a label holds it.
            for (const QToolButton *button : page.findChildren<QToolButton *>())
                texts << button->text();
            EXPECT_TRUE(texts.contains(heading)) << texts.join(u" | "_s).toStdString();
            for (const QLabel *label : page.findChildren<QLabel *>()) {
                if (label->text() == heading) {
                    // A label at least as wide as the text's advance has no need to wrap or cut
                    // it.
                    EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(heading))
                        << "the heading on one line";
                }
            }
        }
    }
    // The locale runtime is shared by the whole process, so English is put back for the tests that
    // compare English texts.
    locale.setLocaleRaw(u"en"_s);
}

// The cache command is never broken and its copy link follows it on its line,
// in both copies, narrow and wide, in each language.
TEST(SambaPage, TheCacheCommandStaysWholeWithItsCopyLinkRightAfterIt)
{
    ServicePagesEnvironment environment(true);
    environment.device().services().samba.serviceStarted = true;
    auto &locale = nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager);
    // Each copy is paired with the narrowest page width it is tried at; 1600 is the wide case for
    // both.
    const std::pair<SambaCopy, int> copies[] = {{SambaCopy::account, 1080}, {SambaCopy::settings, 880}};
    for (const QString &language : {u"en"_s, u"zh_CN"_s}) {
        locale.setLocaleRaw(language);
        for (const auto &[copy, narrowest] : copies) {
            // All pages here share one environment, so earlier pages have already asked for the
            // status. Waiting for more than this count waits for the call of this page.
            const int asked = environment.requests(u"filesvr/getSambaStatus"_s);
            SambaPage page(*NasSdk::userRepository(), copy, environment.window.get());
            page.show();
            ASSERT_TRUE(processEventsUntil([&] {
                return environment.requests(u"filesvr/getSambaStatus"_s) > asked && !environment.host->isLoading();
            }));
            drainEvents();
            page.sharingServiceSdk().isAccountStart.set(true); // the settings copy's links need the account
            const QString command = page.sharingServiceSdk().clearCacheCommand();
            QPushButton *link = page.copyLinks().last();
            for (const int width : {narrowest, 1600}) {
                SCOPED_TRACE((language + (copy == SambaCopy::account ? u" account copy at "_s : u" settings copy at "_s) +
                              QString::number(width)).toStdString());
                // The layout follows the resize through posted events, so they have to run before
                // positions are read.
                page.resize(width, 720);
                drainEvents();
                // Looks for a label that holds exactly the command. If the text were split over
                // several labels, none would match and the pointer would stay null.
                const QLabel *shown = nullptr;
                for (const QLabel *label : page.findChildren<QLabel *>())
                    if (label->text() == command)
                        shown = label;
                ASSERT_NE(shown, nullptr) << "the command in a line of its own making";
                EXPECT_GE(shown->contentsRect().width(), shown->fontMetrics().horizontalAdvance(command)) << "the command whole";
                // Both boxes are mapped to the page, because label and link may have different
                // parents and their own positions could not be compared.
                const QRect commandBox(shown->mapTo(&page, QPoint()), shown->size());
                const QRect linkBox(link->mapTo(&page, QPoint()), link->size());
                EXPECT_FALSE(link->isHidden());
                // QRect::right() is the last pixel inside, so the next one is right() + 1. A
                // command 200 wide at 100 has right() 299, and the link may start from 298 to 302.
                EXPECT_NEAR(linkBox.left(), commandBox.right() + 1, 2) << "the link right after the command";
                EXPECT_NEAR(linkBox.center().y(), commandBox.center().y(), 3) << "on the command's line";
                // Right after the command is not enough: the link must also end inside the page,
                // even at the narrowest width.
                EXPECT_LE(linkBox.right(), page.width());
            }
        }
    }
    // English is put back here too, for the tests that run later in this process.
    locale.setLocaleRaw(u"en"_s);
}

} // namespace
