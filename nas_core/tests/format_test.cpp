/*
 * Checks the text helpers for sizes, durations, file types, name order and input validation,
 * mostly by walking tables of inputs and expected results. Some validators answer with a bool and
 * also tell the user through a toast, so toastOf() puts a window with a DialogHost around such a
 * call and reads the toast from its queue. Names can be ordered by direct comparison or by a
 * precomputed key, and the ordering tests hold the two to the same answer. The duration test
 * changes a shared locale setting and leaves it on English.
 */
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/date_util.h"
#include "nas_core/utils/file_sort_util.h"
#include "nas_core/utils/file_type_utils.h"
#include "nas_core/utils/filesize.h"
#include "nas_core/utils/phone_numbers.h"
#include "nas_core/utils/regexp_util.h"
#include "nas_i18n/locale_runtime.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Runs a check and returns the toast it showed ("" when none).
template<class Check>
QString toastOf(Check check, bool &answer)
{
    // The host is a child of the window and also a local, so it must be declared second: it is
    // then destroyed first and the window does not delete it again.
    QWidget window;
    DialogHost host(&window);
    // The check has to run while the host lives, since that is where its toast ends up.
    answer = check();
    return host.toasts().current().value_or(QString());
}

TEST(FormatTest, FileSizes)
{
    // The unit is chosen before rounding: 1048575 bytes are one short of a megabyte and show as
    // 1024.00 KB. PB is the largest unit, so 5 × 2^60 bytes become 5 × 1024 = 5120.00 PB, and a
    // negative size stays in bytes.
    const std::pair<qint64, QString> cases[] = {
        {0, u"0 B"_s},           {1023, u"1023 B"_s},        {-5, u"-5 B"_s},
        {1024, u"1.00 KB"_s},    {1048575, u"1024.00 KB"_s}, {1048576, u"1.00 MB"_s},
        {1536LL << 20, u"1.50 GB"_s}, {1LL << 40, u"1.00 TB"_s}, {3LL << 50, u"3.00 PB"_s},
        {5LL << 60, u"5120.00 PB"_s},
    };
    for (const auto &[size, text] : cases)
        EXPECT_EQ(filesize(size), text) << size;
    // The text overload takes whole numbers only; a fraction or an empty text gives no value
    // rather than zero.
    EXPECT_EQ(filesize(u"2048"), u"2.00 KB"_s);
    EXPECT_EQ(filesize(u"12.5"), std::nullopt);
    EXPECT_EQ(filesize(u""), std::nullopt);
}

TEST(FormatTest, TimeLeft)
{
    struct Case
    {
        qint64 amount;
        double rate;
        QString text;
    };
    // The time is amount divided by rate, in seconds: 5 at 2 is 2.5 s and shows as 00:02. Up to
    // 3600 s it is minutes and seconds, then whole hours up to 86400 s, then whole days, so 90000
    // s (25 hours) shows as one day. A rate of zero gives an empty text.
    const Case cases[] = {
        {100, 0, u""_s},          {90, 1, u"01:30"_s},        {3600, 1, u"60:00"_s},
        {3601, 1, u"1小时"_s},    {86400, 1, u"24小时"_s},    {90000, 1, u"1天"_s},
        {5, 2, u"00:02"_s},       {0, 10, u"00:00"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(timeLeft(c.amount, c.rate), c.text) << c.amount << " at " << c.rate;
}

TEST(FormatTest, Durations)
{
    EXPECT_EQ(DateUtil::formatDurationSecond(std::nullopt), u""_s);
    // Less than a minute gives an empty text, because seconds are not shown.
    EXPECT_EQ(DateUtil::formatDurationSecond(59), u""_s);
    // 90061 is 86400 + 3600 + 60 + 1, one of each unit, and the last second is dropped.
    EXPECT_EQ(DateUtil::formatDurationSecond(90061), u"1 Day 1 Hour 1 Minute"_s);
    // Parts that are zero are left out, and each unit takes its plural by its own number.
    EXPECT_EQ(DateUtil::formatDurationSecond(7200), u"2 Hours"_s);
    EXPECT_EQ(DateUtil::formatDurationSecond(2 * 86400 + 3 * 3600 + 5 * 60), u"2 Days 3 Hours 5 Minutes"_s);
    // The settings object belongs to a process-wide instance, so a locale set here also reaches
    // tests that run later.
    auto &settings = nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager);
    settings.setLocaleRaw(u"zh_CN");
    EXPECT_EQ(DateUtil::formatDurationSecond(90061), u"1天1小时1分"_s);
    settings.setLocaleRaw(u"en");
    // Hours do not wrap at 24: 100 hours and 61 seconds give 100:01:01.
    EXPECT_EQ(DateUtil::intToDuration(3600 * 100 + 61), u"100:01:01"_s);
    EXPECT_EQ(DateUtil::intToDuration(5), u"00:00:05"_s);
    // There is no hour part in this format, so 3725 s are 62 minutes and 5 seconds.
    EXPECT_EQ(DateUtil::formatDuration(3725s), u"62:05"_s);
}

TEST(FormatTest, FileTypes)
{
    // Upper-case extensions match too, a bare "pdf" is taken as the extension itself, and a name
    // with no known type gets the default icon.
    const std::pair<QString, QString> icons[] = {
        {u"Report.PDF"_s, u"filelogo/icon_t_pdf"_s},     {u"pdf"_s, u"filelogo/icon_t_pdf"_s},
        {u"Makefile"_s, u"filelogo/icon_default_icon"_s}, {u"clip.MKV"_s, u"filelogo/icon_default_video"_s},
        {u"a.3gp"_s, u"filelogo/ic_3gp"_s},               {u"x.ac3"_s, u"filelogo/ic_flac"_s},
        {u"y.webp"_s, u"filelogo/icon_default_image"_s},
    };
    for (const auto &[name, icon] : icons)
        EXPECT_EQ(FileTypeUtils::getFileType(name), icon) << name.toStdString();
    // The two differ when there is no extension: getExtension() gives an empty text, getExt()
    // gives the whole name back.
    EXPECT_EQ(FileTypeUtils::getExtension(u"archive."), u""_s);
    EXPECT_EQ(FileTypeUtils::getExt(u"archive."), u"archive."_s);
    EXPECT_EQ(FileTypeUtils::getExtension(u"README"), u""_s);
    EXPECT_EQ(FileTypeUtils::getExt(u"README"), u"README"_s);
    EXPECT_TRUE(FileTypeUtils::isVideoByNameWithExt(u"HOLIDAY.MOV"));
    // For these helpers a .ts name counts as audio and not as video.
    EXPECT_TRUE(FileTypeUtils::isAudioByName(u"x.ts"));
    EXPECT_FALSE(FileTypeUtils::isVideoByNameWithExt(u"x.ts"));
    EXPECT_TRUE(FileTypeUtils::isGif(u"gift-list.txt"));
    // isDocType() does not fold case, so a caller has to pass the type in lower case.
    EXPECT_FALSE(FileTypeUtils::isDocType(u"PDF"));
    EXPECT_TRUE(FileTypeUtils::isDocType(u"pdf"));
}

TEST(OrderingTest, CompareFileName)
{
    struct Case
    {
        QString a;
        QString b;
        int order;
    };
    // Symbols come before digits, digits before letters and letters before Han characters, which
    // go by their pinyin. Digits are compared one by one, not as numbers, so "file10" precedes
    // "file2" because 1 is below 2.
    const Case cases[] = {
        {u"abc"_s, u"ABC"_s, 0},
        {u"b"_s, u"文件"_s, -1},
        {u"_notes"_s, u"1.txt"_s, -1},
        {u"1.txt"_s, u"a.txt"_s, -1},
        {u"file10"_s, u"file2"_s, -1},
        {u"中国"_s, u"文件"_s, 1},      // ZHONG after WEN
        {u"报告"_s, u"备份"_s, -1},     // BAO before BEI
        {u"长城"_s, u"长江"_s, -1},     // same first character: CHENG before JIANG
        {u"数据a"_s, u"数据B"_s, -1},   // letters without regard to case
        {u"十"_s, u"石"_s, 0},          // same pinyin SHI
        {u"十a"_s, u"石b"_s, -1},       // ... then the next character decides
        {u""_s, u"a"_s, -1},
        {u""_s, u""_s, 0},
        {u"😀"_s, u"1"_s, -1},          // outside the BMP: "other"
        {u"a"_s, u"ab"_s, -1},
        {u"Zeta"_s, u"alpha"_s, 1},
    };
    // The key comparison may give any positive or negative number, so it is reduced to 1, 0 or -1
    // to match `order`.
    const auto keyOrder = [](const QString &a, const QString &b) {
        const int order = FileSortUtil::nameSortKey(a).compare(FileSortUtil::nameSortKey(b));
        return (order > 0) - (order < 0);
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FileSortUtil::compareFileName(c.a, c.b), c.order) << c.a.toStdString() << " vs " << c.b.toStdString();
        // Swapping the names must flip the sign; a sort relies on that.
        EXPECT_EQ(FileSortUtil::compareFileName(c.b, c.a), -c.order) << c.b.toStdString() << " vs " << c.a.toStdString();
        EXPECT_EQ(keyOrder(c.a, c.b), c.order) << c.a.toStdString() << " vs " << c.b.toStdString();
        EXPECT_EQ(keyOrder(c.b, c.a), -c.order) << c.b.toStdString() << " vs " << c.a.toStdString();
    }
    EXPECT_EQ(FileSortUtil::sortKey(U'文').value, u"WEN"_s);
    // The reading is keyed without its tone and with ü written as U.
    EXPECT_EQ(FileSortUtil::sortKey(U'绿').value, u"LU"_s);
    EXPECT_EQ(FileSortUtil::sortKey(U'x').priority, 2);
}

// The key orders any two names as the comparison does: names drawn from
// Han characters with shared readings, letters of both cases, digits,
// symbols and characters outside the BMP, often sharing a beginning.
TEST(OrderingTest, NameSortKeyOrdersAsTheComparison)
{
    const QStringList pieces{u"十"_s, u"石"_s, u"长"_s, u"城"_s, u"文"_s, u"a"_s, u"A"_s, u"b"_s,
                             u"Z"_s, u"1"_s, u"10"_s, u"_"_s, u"#"_s, u" "_s, u"😀"_s, u"\u00e9"_s};
    // The fixed seed gives the same names on every run. The numbers are reduced with % because the
    // results of the standard distributions may differ between libraries.
    std::mt19937 random(7);
    QStringList names;
    for (int i = 0; i < 300; ++i) {
        QString name;
        // Counting down from 0 to 4 through zero gives one to five pieces, so no name is empty.
        for (int n = int(random() % 5); n >= 0; --n)
            name += pieces[int(random() % pieces.size())];
        names.append(name);
    }
    for (const QString &a : names) {
        for (const QString &b : names) {
            const int keys = FileSortUtil::nameSortKey(a).compare(FileSortUtil::nameSortKey(b));
            // ASSERT stops at the first pair that disagrees; the loops cover 300 × 300 = 90,000
            // pairs, each name with itself included.
            ASSERT_EQ((keys > 0) - (keys < 0), FileSortUtil::compareFileName(a, b))
                << a.toStdString() << " vs " << b.toStdString();
        }
    }
}

TEST(OrderingTest, SortsAMixedList)
{
    QStringList names{u"文件.txt"_s, u"b.doc"_s, u"A.doc"_s, u"10.jpg"_s, u"2.jpg"_s, u"#tag"_s, u"阿里"_s};
    // Testing for below zero makes equal names "not less" both ways, as std::sort requires. No two
    // names in this list are equal, so the result has a single right order.
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return FileSortUtil::compareFileName(a, b) < 0; });
    EXPECT_EQ(names, (QStringList{u"#tag"_s, u"10.jpg"_s, u"2.jpg"_s, u"A.doc"_s, u"b.doc"_s, u"阿里"_s,
                                  u"文件.txt"_s}));
}

TEST(ValidationTest, PhoneNumbers)
{
    struct Case
    {
        QString number;
        QString region;
        bool valid;
        QString toast;
    };
    // The region applies only to numbers without a country code: the one starting with +86 is
    // valid although the region given is US. The third number has ten digits, one fewer than the
    // valid Chinese number above it.
    const Case cases[] = {
        {u""_s, u"CN"_s, false, u"Phone number cannot be empty"_s},
        {u"13800138000"_s, u"CN"_s, true, u""_s},
        {u"1380013800"_s, u"CN"_s, false, u"Please enter a valid phone number."_s},
        {u"2015550123"_s, u"US"_s, true, u""_s},
        {u"+86 138 0013 8000"_s, u"US"_s, true, u""_s},
        {u"abc"_s, u"CN"_s, false, u"Please enter a valid phone number."_s},
    };
    for (const Case &c : cases) {
        bool answer = false;
        const QString toast = toastOf([&] { return phoneCheck(c.number, c.region); }, answer);
        EXPECT_EQ(answer, c.valid) << c.number.toStdString();
        EXPECT_EQ(toast, c.toast) << c.number.toStdString();
    }
    EXPECT_EQ(PhoneNumbers::dialCode(u"CN"_s), 86);
    EXPECT_EQ(PhoneNumbers::lengthCheck(u"138001380001234"_s, u"CN"_s), PhoneNumbers::Length::tooLong);
    EXPECT_TRUE(PhoneNumbers::regions().contains(u"US"_s));
}

TEST(ValidationTest, Passwords)
{
    // Lengths 6 and 16 pass, while 5 and 17 are refused; within those limits both a letter and a
    // digit are needed.
    const std::tuple<QString, bool, QString> cases[] = {
        {u""_s, false, u"The password cannot be empty"_s},
        {u"a1b2c"_s, false, u"Password cannot be less than 6 characters."_s},
        {u"abcdef"_s, false, u"Must include both numbers and letters"_s},
        {u"123456"_s, false, u"Must include both numbers and letters"_s},
        {u"abc123"_s, true, u""_s},
        {u"abcdefgh12345678"_s, true, u""_s},
        {u"abcdefgh123456789"_s, false, u"Must include both numbers and letters"_s},
    };
    for (const auto &[password, valid, expectedToast] : cases) {
        bool answer = false;
        const QString toast = toastOf([&] { return RegexpUtil::passWordCheck(password); }, answer);
        EXPECT_EQ(answer, valid) << password.toStdString();
        EXPECT_EQ(toast, expectedToast) << password.toStdString();
    }
}

TEST(ValidationTest, Ipv4AndLinks)
{
    // Each part must be 0 to 255 without a leading zero, there must be four of them, and nothing
    // such as a port may follow.
    const std::pair<QString, bool> addresses[] = {
        {u"192.168.1.1"_s, true}, {u"0.0.0.0"_s, true},      {u"255.255.255.255"_s, true},
        {u"256.1.1.1"_s, false},  {u"192.168.01.1"_s, false}, {u"10.0.0"_s, false},
        {u"10.0.0.1:80"_s, false}, {u""_s, false},
    };
    for (const auto &[address, valid] : addresses)
        EXPECT_EQ(RegexpUtil::isValidIPv4(address), valid) << address.toStdString();

    // Each http link to an IPv4 address changes to https with the new host and keeps its path.
    EXPECT_EQ(RegexpUtil::replaceHttpIp(u"a http://10.0.0.2/x and http://192.168.1.9/y"_s, u"relay.example"_s),
              u"a https://relay.example/x and https://relay.example/y"_s);
    // These stay as they are because the link is already https, the host is a name, or 300 is no
    // valid address part.
    for (const QString &unchanged : {u"https://10.0.0.2/x"_s, u"http://nas.local/x"_s, u"http://300.0.0.2/x"_s})
        EXPECT_EQ(RegexpUtil::replaceHttpIp(unchanged, u"h"_s), unchanged);
}

TEST(ValidationTest, FileNamesAndWrapping)
{
    // The full-width question mark is refused like the plain one.
    for (const QString &bad : {u"a/b"_s, u"a?b"_s, u"a？b"_s, u"50%"_s, u"#1"_s, u"x|y"_s})
        EXPECT_TRUE(RegexUtil::isRegexSpecialTextDot(bad)) << bad.toStdString();
    EXPECT_FALSE(RegexUtil::isRegexSpecialTextDot(u"报告 (1).pdf"));
    // A zero-width space goes between neighbouring characters, which lets a line break at any of
    // them; none is added at the ends.
    EXPECT_EQ(FixAutoLines::fixAutoLines(u"ab文"_s), u"a\u200Bb\u200B文"_s);
    // The letter and its combining accent are two code points but one visible character, so
    // nothing is put between them.
    EXPECT_EQ(FixAutoLines::fixAutoLines(u"e\u0301x"_s), u"e\u0301\u200Bx"_s);
    EXPECT_EQ(FixAutoLines::fixAutoLines(u""_s), u""_s);
}

} // namespace
