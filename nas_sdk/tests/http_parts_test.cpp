// The parts of the HTTP layer that need no peer: the session read from a
// sign-in reply's cookies, the stored cookies map, the cancellable operation
// handle, and the password digest of sign-in.
#include "nas_sdk/api/user.h"
#include "nas_sdk/database/local_storage.h"
#include "nas_sdk/network/cancelable.h"
#include "nas_sdk/network/cookie_ext.h"
#include "nas_sdk/tests/qstring_printer.h"
#include "nas_sdk/util/preferences_store.h"
#include "runtime_test_support.h"

#include <QDir>
#include <QPromise>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The pieces are called directly, with hand-built replies, stored texts and a promise in place of
// a server. Results of coroutines pass through awaitNow, which starts the task and processes
// events until it has delivered a value. The storage tests write to the preferences store, so each
// sets the value it is about to read.
template<typename T>
T awaitNow(QCoro::Task<T> task)
{
    std::optional<T> result;
    [](QCoro::Task<T> task, std::optional<T> *result) -> QCoro::Task<> {
        *result = co_await std::move(task);
    }(std::move(task), &result);
    EXPECT_TRUE(processEventsUntil([&result] { return result.has_value(); }));
    return *result;
}

NasReply replyWithCookies(QList<QByteArray> lines)
{
    NasReply reply;
    // An unrelated header comes first, so the reader has to pick out the cookie lines.
    reply.headers.append(std::pair<QByteArray, QByteArray>("Content-Type", "application/json"));
    for (QByteArray &line : lines)
        reply.headers.append(std::pair<QByteArray, QByteArray>("set-cookie", std::move(line)));
    return reply;
}

TEST(CookieExt, SessionAndSerialRunToTheLastSemicolonOfTheirHeaderLine)
{
    // The value ends at the last semicolon of its line, so "abc; Path=/; HttpOnly" gives "abc;
    // Path=/". Of two sessionid lines the first counts, and a line without a semicolon gives
    // nothing.
    const struct
    {
        QList<QByteArray> lines;
        std::optional<QString> sid;
        std::optional<QString> nas;
    } cases[] = {
        {{"sessionid=abc;"}, u"abc"_s, std::nullopt},
        {{"sessionid=abc; Path=/; HttpOnly"}, u"abc; Path=/"_s, std::nullopt},
        {{"other=1;", "sessionid=s1;", "serial=FAKENAS0001;", "sessionid=s2;"}, u"s1"_s, u"FAKENAS0001"_s},
        {{"sessionid=abc"}, std::nullopt, std::nullopt}, // no ";" ends it
        {{}, std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        const NasReply reply = replyWithCookies(c.lines);
        EXPECT_EQ(CookieExt::sid(reply), c.sid);
        EXPECT_EQ(CookieExt::nas(reply), c.nas);
    }
}

TEST(CookieExt, HeaderNameIsMatchedWithoutRegardToCase)
{
    NasReply reply;
    reply.headers.append(std::pair<QByteArray, QByteArray>("SET-COOKIE", "sessionid=x1;"));
    EXPECT_EQ(CookieExt::sid(reply), u"x1"_s);
}

TEST(LocalStorage, CookiesMapRoundTripsAndUnreadableTextReadsEmpty)
{
    EXPECT_TRUE(awaitNow(LocalStorage::putMap(Json{{"sid", "s"}, {"nas", "n"}})));
    EXPECT_EQ(awaitNow(LocalStorage::getMap()), (Json{{"sid", "s"}, {"nas", "n"}}));

    // The first text is not JSON; the other two are valid JSON but not objects. Each must read as
    // an empty map, not as an error.
    for (const QString &stored : {u"not json"_s, u"[1,2]"_s, u"\"text\""_s}) {
        PreferencesStore::open()->setValue(u"cookies"_s, stored);
        EXPECT_EQ(awaitNow(LocalStorage::getMap()), Json::object()) << stored.toStdString();
    }
}

TEST(LocalStorage, InitCreatesTheDownloadFolder)
{
    // init yields no value, while awaitNow needs one to see that the task has ended, hence the
    // wrapper that returns true.
    awaitNow([]() -> QCoro::Task<bool> {
        co_await LocalStorage::init();
        co_return true;
    }());
    EXPECT_TRUE(LocalStorage::downloadDirectory().endsWith(u"/download"_s));
    EXPECT_TRUE(QDir(LocalStorage::downloadDirectory()).exists());
}

TEST(Cancelable, CancelRunsTheCancelActionWhichFailsTheOperation)
{
    // Shared because QPromise can only be moved, while both the test and the cancel action need
    // it.
    auto promise = std::make_shared<QPromise<int>>();
    promise->start();
    Cancelable<int> upload(promise->future(), [promise] {
        // The exception must be set before finish, as a finished promise accepts no further
        // outcome.
        promise->setException(std::make_exception_ptr(CanceledError()));
        promise->finish();
    });
    bool completed = false;
    upload.whenComplete([&completed] { completed = true; });
    EXPECT_FALSE(upload.isCompleted());

    upload.cancel();

    EXPECT_TRUE(upload.isCompleted());
    // No events are processed after cancel, so the completion callback must have run within that
    // call.
    EXPECT_TRUE(completed);
    EXPECT_THROW(upload.future().result(), CanceledError);
}

TEST(NasUser, Md5sumIsMd5OfTheHexOfMd5)
{
    // The second digest is taken over the 32 hex characters of the first, not over its 16 raw
    // bytes, which would give another result.
    EXPECT_EQ(NasUser::md5sum(u"123456"_s), u"14e1b600b1fd579f47433b88e8d85291"_s);
    EXPECT_EQ(NasUser::md5sum(u""_s), u"74be16979710d4c4e7c6647856088456"_s);
}

} // namespace
