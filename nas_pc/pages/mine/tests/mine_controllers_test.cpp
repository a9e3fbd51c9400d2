// The account controllers against the fake device: phone-number change with
// its code, password change, nickname and picture, and the message list.
#include "mine_test_support.h"

#include "nas_core/router/locator.h"
#include "nas_core/widget/intl_phone_field.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/login/login_sdk.h"
#include "nas_pc/pages/mine/account_sdk.h"
#include "nas_pc/pages/mine/mine_message_sdk.h"
#include "nas_pc/pages/mine/password_change.h"
#include "nas_pc/pages/mine/phone_change_sdk.h"
#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/repository/user_repository.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using nas_file_manager::i18n::t;
using namespace Qt::StringLiterals;

namespace {

// A new number for each test: the device sends one code per number and minute.
QString nextDigits()
{
    // The counter lives as long as the process, so fixtures built in one run get different
    // numbers. Nine fixed digits plus a two-digit counter make eleven digits, as in 13912345610;
    // after ninety numbers the counter would reach 100 and the result would have twelve.
    static int next = 10;
    return u"139123456"_s + QString::number(next++);
}

// Each test starts with a valid mainland number already typed, but with no code requested. Member
// order matters: newNumber is built from newDigits, and sdk is created after env and destroyed
// before env's destructor removes the LoginSdk from the locator.
class PhoneChangeTest : public ::testing::Test
{
protected:
    PhoneChangeTest() { number({u"CN"_s, u"+86"_s, newDigits}); }

    void number(const PhoneNumber &number) { sdk.onNumberChanged(number); }

    // Asks for a code to the typed number and reports it sent, as the code button does.
    QString sendCode()
    {
        // The request alone does not stand for a sent code; onCodeStatus() reports it, and the
        // toast is taken here so that later checks start from an empty list. The device files the
        // code under the number with its dial code. If it has none, the result is empty, which
        // callers that need a code must check.
        EXPECT_TRUE(await(sdk.requestCode(newDigits)));
        sdk.onCodeStatus();
        EXPECT_EQ(env.takeToasts(), QStringList{t().login().verificationCodeSentSuccess()});
        return env.device().phoneCodes().sentCode(newNumber).value_or(QString());
    }

    const QString newDigits = nextDigits();
    const QString newNumber = u"+86"_s + newDigits;
    MineEnvironment env;
    PhoneChangeSdk sdk{*LoginSdk::put(Locator::instance())};
};

TEST_F(PhoneChangeTest, NothingIsSentBeforeACodeWasSent)
{
    // The number is valid and the code is not empty, so the missing code request is what stops
    // this submit. It ends silently, without a request or a toast.
    EXPECT_FALSE(await(sdk.submit(newDigits, u"123456"_s)));
    EXPECT_TRUE(env.requestsOf("user/modifyPhoneNo").isEmpty());
    EXPECT_TRUE(env.takeToasts().isEmpty());
}

TEST_F(PhoneChangeTest, AnInvalidNumberAsksForNoCodeAndLeavesOkDisabled)
{
    // Empty and malformed input have separate texts. Both are caught before the device is called,
    // as the empty request log below shows.
    const struct
    {
        QString digits;
        QString toast;
    } cases[] = {{QString(), t().mine().phoneNumberCannotBeEmpty()}, {u"12345"_s, t().login().enterValidPhoneNumber()}};
    for (const auto &entry : cases) {
        EXPECT_FALSE(await(sdk.requestCode(entry.digits)));
        EXPECT_EQ(env.takeToasts(), QStringList{entry.toast});
    }
    EXPECT_TRUE(env.requestsOf("user/getCaptcha").isEmpty());
    EXPECT_FALSE(sdk.okEnabled.value());
}

TEST_F(PhoneChangeTest, TheProvenCodeMovesTheAccountToTheNewNumber)
{
    const QString code = sendCode();
    ASSERT_FALSE(code.isEmpty());
    EXPECT_TRUE(sdk.okEnabled.value());

    // An empty code and a wrong one are told apart by their toasts. Neither uses up the real code,
    // which still works in the third submit.
    EXPECT_FALSE(await(sdk.submit(newDigits, QString())));
    EXPECT_EQ(env.takeToasts(), QStringList{t().login().pleaseEnterVerificationCode()});
    // The wrong code must differ from the real one even if the device happened to pick 000000, in
    // which case 111111 is sent.
    EXPECT_FALSE(await(sdk.submit(newDigits, u"000000"_s == code ? u"111111"_s : u"000000"_s)));
    EXPECT_EQ(env.takeToasts(), QStringList{t().common().incorrectVerificationCode()});
    ASSERT_NE(env.device().state().user(ownerPhone), nullptr);

    EXPECT_TRUE(await(sdk.submit(newDigits, code)));
    EXPECT_EQ(env.takeToasts(), QStringList{t().mine().phoneNumberModifySuccess()});
    // A Chinese number is the account's name without its dial code.
    EXPECT_EQ(sdk.newLoginAccount(), newDigits);
    // Both lookups are needed to show a move and not a copy: the old number finds nobody, while
    // the new one, with its dial code, finds the same user name U1000.
    EXPECT_EQ(env.device().state().user(ownerPhone), nullptr);
    ASSERT_NE(env.device().state().user(newNumber), nullptr);
    EXPECT_EQ(env.device().state().user(newNumber)->name, u"U1000"_s);
}

TEST_F(PhoneChangeTest, TheDevicesRefusalsShowTheirOwnTexts)
{
    // The member is added under the bare digits, yet the device must still treat the number with
    // +86 as taken.
    env.addMember(newDigits);
    const QString code = sendCode();
    EXPECT_FALSE(await(sdk.submit(newDigits, code)));
    EXPECT_EQ(env.takeToasts(), QStringList{t().mine().phoneNumberAlreadyRegistered()});

    // The canned replies cover refusals that the device state is not set up to give. Each answers
    // one call, so every pass installs its own, and the code from above is submitted again each
    // time.
    const struct
    {
        fixture::HttpResponse reply;
        QString toast;
    } cases[] = {
        {fixture::HttpResponse::failure(u"MSG_OUTER_SERVICE_ERR"_s, {{"msg", "same phone"}}),
         t().login().newPhoneNumberCannotBeSameAsOriginal()},
        {fixture::HttpResponse::failure(u"MSG_PERMISSION_ERR"_s), t().mine().haveNoAuthority()},
    };
    for (const auto &entry : cases) {
        env.answer("user/modifyPhoneNo", entry.reply);
        EXPECT_FALSE(await(sdk.submit(newDigits, code)));
        EXPECT_EQ(env.takeToasts(), QStringList{entry.toast});
    }
    EXPECT_NE(env.device().state().user(ownerPhone), nullptr);
}

TEST_F(PhoneChangeTest, ARegionChangeChecksAgainstTheNewRegionButSendsTheLastEditedNumber)
{
    // The region and the full number are updated separately: onRegionChanged() changes the rule
    // used for checking, while fullNumber() keeps the +86 number from the last onNumberChanged().
    // The eleven digits therefore fail the US check although the stored number has not changed.
    sdk.onRegionChanged(u"US"_s);
    EXPECT_EQ(sdk.region(), u"US"_s);
    EXPECT_EQ(sdk.fullNumber(), newNumber);
    EXPECT_FALSE(await(sdk.requestCode(newDigits)));
    EXPECT_EQ(env.takeToasts(), QStringList{t().login().enterValidPhoneNumber()});

    sdk.onRegionChanged(u"CN"_s);
    sendCode();
    // One logged request proves that the attempt under the US region stopped before the device,
    // since the later one accounts for it.
    EXPECT_EQ(env.requestsOf("user/getCaptcha").size(), 1);
    EXPECT_EQ(env.requestsOf("user/getCaptcha").first().jsonBody().value("phone_no", ""), newNumber.toStdString());
}

class PasswordChangeTest : public ::testing::Test
{
protected:
    bool change(const QString &current, const QString &newPassword, const QString &confirmation)
    {
        return await(changePassword(current, newPassword, confirmation));
    }

    // The owner must still be registered under ownerPhone, because the lookup result is
    // dereferenced without a check.
    QString storedPassword() { return env.device().state().user(ownerPhone)->passwordMd5; }

    MineEnvironment env;
};

TEST_F(PasswordChangeTest, RefusedInputsSendNothing)
{
    // The rows also fix the order of the checks. Three empty fields give the "same as original"
    // text, so equality is tested before length. The row with ab1 has a letter and a digit and
    // fails on length alone; the last row passes every other rule and fails on its confirmation.
    const struct
    {
        QString current, next, confirmation, toast;
    } cases[] = {
        {{}, {}, {}, t().login().newPasswordCannotBeSameAsOriginal()},
        {u"abc123"_s, u"abc123"_s, u"abc123"_s, t().login().newPasswordCannotBeSameAsOriginal()},
        {ownerPassword, u"ab1"_s, u"ab1"_s, t().mine().passwordCannotBeLessThanSixCharacters()},
        {ownerPassword, u"abcdefgh"_s, u"abcdefgh"_s, t().mine().mustIncludeBothBumAndLetters()},
        {ownerPassword, u"12345678"_s, u"12345678"_s, t().mine().mustIncludeBothBumAndLetters()},
        {ownerPassword, u"abcd1234"_s, u"abcd12345"_s, t().login().twoPasswordDoNotMatch()},
    };
    for (const auto &entry : cases) {
        EXPECT_FALSE(change(entry.current, entry.next, entry.confirmation)) << entry.next.toStdString();
        EXPECT_EQ(env.takeToasts(), QStringList{entry.toast}) << entry.next.toStdString();
    }
    EXPECT_TRUE(env.requestsOf("user/modifyPwd").isEmpty());
}

TEST_F(PasswordChangeTest, TheDeviceChecksTheCurrentPassword)
{
    // This input satisfies the local rules, so the refusal comes from the device comparing
    // digests, and the stored digest must stay as it was.
    EXPECT_FALSE(change(u"wrong-pass1"_s, u"abcd1234"_s, u"abcd1234"_s));
    EXPECT_EQ(env.takeToasts(), QStringList{t().mine().incorrectOriginalPwd()});
    EXPECT_EQ(storedPassword(), md5Hex(ownerPassword));

    EXPECT_TRUE(change(ownerPassword, u"abcd1234"_s, u"abcd1234"_s));
    EXPECT_EQ(env.takeToasts(), QStringList{t().login().passwordModificationSuccess()});
    EXPECT_EQ(storedPassword(), md5Hex(u"abcd1234"_s));
    // The refused attempt was logged too, so the accepted request is the last one.
    const auto body = env.bodiesOf("user/modifyPwd").last();
    const auto json = nlohmann::ordered_json::parse(body.toStdString());
    EXPECT_EQ(json.value("old_pwd_md5", ""), md5Hex(ownerPassword).toStdString());
    EXPECT_EQ(json.value("new_pwd_md5", ""), md5Hex(u"abcd1234"_s).toStdString());
}

TEST_F(PasswordChangeTest, AnAccountWithoutPasswordSetsOneWithAnEmptyCurrentDigest)
{
    // The owner is copied, stripped of its digest and added again under the same phone, which
    // gives an account that has no password yet. Setting one then has a success text of its own.
    fixture::DeviceUser owner = *env.device().state().user(ownerPhone);
    owner.passwordMd5.clear();
    env.device().state().addUser(owner);

    EXPECT_TRUE(change(QString(), u"abcd1234"_s, u"abcd1234"_s));
    EXPECT_EQ(env.takeToasts(), QStringList{t().mine().passwordSetSuccess()});
    const auto json = nlohmann::ordered_json::parse(env.bodiesOf("user/modifyPwd").last().toStdString());
    // The default "-" separates a missing key from an empty value: the key has to be sent, holding
    // an empty string.
    EXPECT_EQ(json.value("old_pwd_md5", "-"), "");
    EXPECT_EQ(storedPassword(), md5Hex(u"abcd1234"_s));
}

class AccountSdkTest : public ::testing::Test
{
protected:
    // The content is filler, not a real PNG, because these tests depend on the size alone. The
    // size in the name keeps files apart, and the file is closed on return, so its bytes are
    // written before the path is used.
    QString imageOfSize(qint64 size)
    {
        const QString path = folder.filePath(u"avatar-%1.png"_s.arg(size));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'x'));
        return path;
    }

    MineEnvironment env;
    AccountSdk sdk{env.repository()};
    QTemporaryDir folder;
};

TEST_F(AccountSdkTest, NicknamesAreTrimmedAndNeedTwoCharacters)
{
    // Trimming comes before the length check: four blanks count as no nickname, and "  a  " counts
    // as one character.
    const struct
    {
        QString text, toast;
    } cases[] = {{u"    "_s, t().login().pleaseEnterNickname()}, {u"  a  "_s, t().mine().nicknameMustLong()}};
    for (const auto &entry : cases) {
        EXPECT_FALSE(await(sdk.changeNickname(entry.text)));
        EXPECT_EQ(env.takeToasts(), QStringList{entry.toast});
    }
    EXPECT_TRUE(env.requestsOf("user/modifyNickname").isEmpty());
}

TEST_F(AccountSdkTest, ANewNicknameShowsAtOnceAndReachesTheStoredRecord)
{
    EXPECT_TRUE(await(sdk.changeNickname(u"  Alice  "_s)));
    EXPECT_EQ(env.takeToasts(), QStringList{t().mine().modifyNicknameSuccess()});
    EXPECT_EQ(env.repository().newNickName(), u"Alice"_s);
    EXPECT_EQ(sdk.displayName(), u"Alice"_s);
    // The stored nickname catches up later than newNickName(), so the test runs the event loop
    // until the refreshed record arrives.
    EXPECT_TRUE(processEventsUntil([&] { return env.repository().nickName() == u"Alice"_s; }));
}

TEST_F(AccountSdkTest, AFailedRefreshKeepsTheNewNicknameShownAndTheStoredOne)
{
    // The change itself succeeds and just the following user/getInfo fails. The result stays true,
    // and displayName() prefers the new name over the stored "owner".
    env.answer("user/getInfo", fixture::HttpResponse::failure(u"MSG_INTERNAL_ERR"_s));
    EXPECT_TRUE(await(sdk.changeNickname(u"Bob B"_s)));
    EXPECT_EQ(sdk.displayName(), u"Bob B"_s);
    EXPECT_EQ(env.repository().nickName(), u"owner"_s);
}

TEST_F(AccountSdkTest, PicturesUpToTwoMebibytesAreSent)
{
    // The limit is inclusive: a file of exactly kMaxAvatarBytes is sent, and one byte more is
    // refused without a second upload.
    EXPECT_TRUE(await(sdk.changeAvatar(imageOfSize(AccountSdk::kMaxAvatarBytes))));
    ASSERT_TRUE(sdk.pickedAvatar.value().has_value());
    EXPECT_EQ(sdk.pickedAvatar.value()->size(), AccountSdk::kMaxAvatarBytes);
    EXPECT_EQ(env.bodiesOf("user/uploadPhoto").size(), 1);

    EXPECT_FALSE(await(sdk.changeAvatar(imageOfSize(AccountSdk::kMaxAvatarBytes + 1))));
    // Shown for two seconds: seen once or twice by steps of the default toast time.
    const QStringList toasts = env.takeToasts();
    ASSERT_FALSE(toasts.isEmpty());
    // Toasts were not taken after the first upload, so this also shows that a successful upload
    // leaves none behind.
    EXPECT_EQ(toasts.count(t().mine().sizeOfAvatarImageCannot2MB()), toasts.size());
    EXPECT_EQ(env.bodiesOf("user/uploadPhoto").size(), 1);

    // An empty file is refused without any text.
    EXPECT_FALSE(await(sdk.changeAvatar(imageOfSize(0))));
    EXPECT_TRUE(env.takeToasts().isEmpty());
}

TEST_F(AccountSdkTest, ARefusedPictureKeepsThePreviousOne)
{
    env.answer("user/uploadPhoto", fixture::HttpResponse::failure(u"MSG_INTERNAL_ERR"_s));
    EXPECT_FALSE(await(sdk.changeAvatar(imageOfSize(100))));
    // The picture is set on success, so after a refused first upload there is still none.
    EXPECT_FALSE(sdk.pickedAvatar.value().has_value());
    EXPECT_EQ(env.takeToasts(), QStringList{t().mine().internalServerError()});
}

TEST(AccountStatusText, NamesTheThreeKnownStatuses)
{
    EXPECT_EQ(accountStatusText(0), t().mine().toBeActivated());
    EXPECT_EQ(accountStatusText(5), t().mine().normal());
    EXPECT_EQ(accountStatusText(10), t().mine().forbidden());
    // An unknown status gives no text at all, which callers must handle.
    EXPECT_EQ(accountStatusText(-1), std::nullopt);
}

class MessageListTest : public ::testing::Test
{
protected:
    MineEnvironment env;
    MineMessageSdk sdk;
};

TEST_F(MessageListTest, AllMessagesArriveInOneRequestInTheDevicesOrder)
{
    QList<Json> messages;
    for (int i = 0; i < 150; ++i)
        messages.append(Json{{"title", "title " + std::to_string(i)}, {"body", "body " + std::to_string(i)}});
    // A message without fields is kept as the 151st entry with an empty title, not dropped, so
    // positions still match the device's.
    messages.append(Json::object());
    env.device().content().messages = messages;

    await(sdk.loadData());
    ASSERT_EQ(sdk.messages.size(), 151);
    EXPECT_EQ(sdk.messages.at(0).title(), u"title 0"_s);
    EXPECT_EQ(sdk.messages.at(149).body(), u"body 149"_s);
    EXPECT_EQ(sdk.messages.at(150).title(), QString());
    const auto requests = env.requestsOf("misc/getMessageList");
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().queryValue(u"page"_s), u"0"_s);
    EXPECT_EQ(requests.first().queryValue(u"size"_s), u"99999"_s);
}

TEST_F(MessageListTest, AFailureKeepsTheListAndAReplyWithoutAListEmptiesIt)
{
    await(sdk.loadData());
    ASSERT_EQ(sdk.messages.size(), env.device().content().messages.size());

    // A failed call and a successful reply without a list differ: the first shows a toast and
    // leaves the loaded messages, the second clears them silently.
    env.answer("misc/getMessageList", fixture::HttpResponse::failure(u"MSG_INTERNAL_ERR"_s));
    await(sdk.loadData());
    EXPECT_EQ(env.takeToasts(), QStringList{t().mine().internalServerError()});
    EXPECT_EQ(sdk.messages.size(), env.device().content().messages.size());

    env.answer("misc/getMessageList", fixture::HttpResponse::success({{"not", "a list"}}));
    await(sdk.loadData());
    EXPECT_TRUE(sdk.messages.isEmpty());
    EXPECT_TRUE(env.takeToasts().isEmpty());
}

} // namespace
