// The flat lookup and the typed accessors: exact keys only, texts and
// templates as the tables give them, and the same text through both ways in.
#include "nas_aria2/src/i18n/strings.h"
#include "nas_cloud_drive/src/i18n/strings.h"
#include "nas_core/i18n/strings.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_login/src/i18n/strings.h"
#include "nas_music/src/i18n/strings.h"
#include "nas_poster/src/i18n/strings.h"
#include "nas_task/src/i18n/strings.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using nas::i18n::NamedArg;

namespace {

// Folds a missing key and a template into nullopt, so one comparison with a text checks that the
// key exists, that it is plain and what it says. An empty plain text still comes back as a value,
// not as nullopt.
template<typename Root>
std::optional<QString> plain(const Root &root, QStringView path)
{
    const auto value = root[path];
    // The kind is tested before text() is read, because a template answers text() with an empty
    // string and would pass for an empty plain text.
    if (!value || value->isTemplate())
        return std::nullopt;
    return value->text();
}

TEST(FlatLookup, FindsWholeKeysOnly)
{
    // The roots are built directly, without a LocaleRuntime, so no current locale or earlier test
    // can affect the result.
    const nas_aria2::i18n::Translations aria2;
    const nas_aria2::i18n::TranslationsZhCn aria2Zh;
    EXPECT_EQ(plain(aria2, u"appName"), u"Offline Download"_s);
    EXPECT_EQ(plain(aria2Zh, u"appName"), u"离线下载"_s);
    EXPECT_EQ(plain(nas_music::i18n::TranslationsZhCn(), u"appName"), u"音乐"_s);

    // Nothing is trimmed, case-folded or matched in part: a space on either side, a capital
    // letter, a key of another area and the empty path all miss, in both languages.
    for (QStringView missing : {u"onlineDownload", u"AppName", u" appName", u"appName ", u"poster.year", u""}) {
        EXPECT_FALSE(aria2[missing]) << missing.toString().toStdString();
        EXPECT_FALSE(aria2Zh[missing]) << missing.toString().toStdString();
    }
    // The task tables do have mine.ok. A module never borrows a key from another one.
    EXPECT_EQ(nas_music::i18n::Translations()[u"mine.ok"], std::nullopt);

    const nas_file_manager::i18n::Translations files;
    EXPECT_FALSE(files[u"appName"]);
    // "mine" is only the namespace in front of keys such as mine.connected. A bare prefix finds
    // nothing rather than a group of texts.
    EXPECT_FALSE(files[u"mine"]);
    EXPECT_EQ(plain(files, u"menu.poster"), u"Movie"_s);
    EXPECT_EQ(plain(nas_file_manager::i18n::TranslationsZhCn(), u"menu.poster"), u"影视"_s);
    EXPECT_FALSE(files[u"menu.poster "]);
    EXPECT_FALSE(files[u"Menu.poster"]);
    EXPECT_FALSE(files[u"subtitlesLanguage.GER"]);
    EXPECT_FALSE(files[u"subtitlesLanguage.de"]);

    const nas_task::i18n::Translations task;
    EXPECT_FALSE(task[u"mine"]);
    EXPECT_EQ(plain(task, u"mine.ok"), u"OK"_s);
    EXPECT_EQ(plain(nas_task::i18n::TranslationsZhCn(), u"mine.ok"), u"确定"_s);
    EXPECT_FALSE(task[u"Mine.ok"]);
    EXPECT_FALSE(task[u"mine.ok "]);
}

TEST(FlatLookup, EmptyTextDiffersFromAbsent)
{
    const nas_core::i18n::Translations core;
    // The English entry exists with an empty text, while the Chinese one has words. Callers must
    // therefore test the optional for absence and not take an empty string as a missing key.
    const auto equipment = core[u"login.equipmentType"];
    ASSERT_TRUE(equipment);
    EXPECT_TRUE(equipment->text().isEmpty());
    EXPECT_EQ(plain(nas_core::i18n::TranslationsZhCn(), u"login.equipmentType"), u"设备型号:"_s);
    EXPECT_FALSE(core[u"login.equipmentTypes"]);
}

TEST(FlatLookup, SamePathGivesEachModulesOwnText)
{
    // The path alone does not fix the text, since the module is part of the address. Reading a
    // shared path from the wrong module gives a plausible but different wording and no error.
    EXPECT_EQ(plain(nas_file_manager::i18n::Translations(), u"login.qrCodeInvalid"), u"QR code expired, refresh"_s);
    EXPECT_EQ(plain(nas_login::i18n::Translations(), u"login.qrCodeInvalid"), u"Qr code is invalid, please refresh"_s);
    EXPECT_EQ(plain(nas_poster::i18n::Translations(), u"appName"), u"Poster Wall"_s);
    EXPECT_EQ(plain(nas_cloud_drive::i18n::Translations(), u"appName"), u"Cloud Drive"_s);
    EXPECT_EQ(plain(nas_poster::i18n::Translations(), u"poster.recentlyViewed"), u"R-viewed"_s);
    EXPECT_EQ(plain(nas_file_manager::i18n::Translations(), u"poster.recentlyViewed"), u"Recent"_s);
}

struct TemplateCase
{
    // Only a reference is held, so the root must outlive the case; the test below declares its
    // roots before the list. The base type also sends each lookup through the common interface
    // instead of a concrete table.
    const nas::i18n::TranslationsBase &root;
    QStringView path;
    std::vector<NamedArg> arguments;
    QString expected;
};

TEST(FlatLookup, TemplatesKeepTheirExactSpacingAndFollowTheCount)
{
    const nas_file_manager::i18n::Translations en;
    const nas_file_manager::i18n::TranslationsZhCn zh;
    const nas_cloud_drive::i18n::Translations cloud;
    const nas_cloud_drive::i18n::TranslationsZhCn cloudZh;
    const nas_task::i18n::Translations task;
    const nas_task::i18n::TranslationsZhCn taskZh;
    const nas_poster::i18n::TranslationsZhCn posterZh;
    // Arguments are matched by name, not by position: minutes 30 before hour 1 still gives
    // "1h30m". Values may be numbers or texts, and -2 is printed as it is. Leading spaces and
    // missing spaces belong to the expected text. In English 1 takes the singular and 0 the
    // plural, as in "0 folders are being operated". secondRemaining and redundantSeconds read
    // alike in English but differ in parameter name and in Chinese, so one cannot stand in for the
    // other.
    const std::vector<TemplateCase> cases = {
        {en, u"file.selectedItem", {{u"num", 3}}, u"Selected item is 3"_s},
        {zh, u"file.selectedItem", {{u"num", 3}}, u"已选3项"_s},
        {en, u"task.remaining", {{u"time", u"5 min"}}, u" - Remaining 5 min"_s},
        {en, u"mine.remainingDays", {{u"day", 7}}, u"    Remaining 7 days, can delete account"_s},
        {zh, u"mine.remainingDays", {{u"day", 7}}, u"    剩余7天，可删除此账号"_s},
        {en, u"mine.numImages", {{u"num", 3}}, u"3 images"_s},
        {en, u"login.secondRemaining", {{u"second", 59}}, u"Remaining 59 s"_s},
        {en, u"login.redundantSeconds", {{u"time", 59}}, u"Remaining 59 s"_s},
        {zh, u"login.secondRemaining", {{u"second", 59}}, u"剩余59 s"_s},
        {zh, u"login.redundantSeconds", {{u"time", 59}}, u"剩余59秒"_s},
        {en, u"poster.hourMinutes", {{u"minutes", 30}, {u"hour", 1}}, u"1h30m"_s},
        {zh, u"poster.hourMinutes", {{u"hour", 1}, {u"minutes", 30}}, u"1 小时 30 分钟"_s},
        {posterZh, u"poster.from", {{u"cloud", u"Baidu Cloud"}, {u"user", u"guest"}}, u"来自guest的Baidu Cloud"_s},
        {en, u"file.changeFileExtensionFromTo", {{u"after", u"md"}, {u"before", u"txt"}},
         u"Change the file extension from txt to md"_s},
        {en, u"task.otherFiles", {{u"num", u"a.jpg"}}, u"a.jpg and other files"_s},
        {en, u"mine.clickDownloadApp", {{u"link", u"here"}, {u"appName", u"Photos"}},
         u"Click here download 'Photos' APP"_s},
        {en, u"mine.availableDiskSlot", {{u"slotNum", -2}}, u"Available disk slots：-2"_s},
        {cloud, u"cloud.afterLoggingIn", {{u"cloud", u"Baidu Cloud"}},
         u"After logging in, you can import content from Baidu Cloud to Tarnwick, or export content from Tarnwick to Baidu Cloud"_s},
        {cloudZh, u"cloud.downloadedProgress", {{u"progress", 7}}, u"已下载7%"_s},
        {task, u"mine.completeFiles", {{u"num", 0}}, u"Complete：0files"_s},
        {taskZh, u"mine.completeFiles", {{u"num", 3}}, u"已完成：3个文件"_s},
        // A text that names a count reads right for one and for many.
        {en, u"file.folderBeingOperated", {{u"num", 1}}, u"1 folder is being operated"_s},
        {en, u"file.folderBeingOperated", {{u"num", 3}}, u"3 folders are being operated"_s},
        {en, u"file.folderBeingOperated", {{u"num", 0}}, u"0 folders are being operated"_s},
        {zh, u"file.folderBeingOperated", {{u"num", 3}}, u"正在将3个文件夹进行操作"_s},
        {en, u"mine.remainingDays", {{u"day", 1}}, u"    Remaining 1 day, can delete account"_s},
        {en, u"mine.hour", {{u"h", 2}}, u"2 hours"_s},
        {en, u"mine.hour", {{u"h", 1}}, u"1 hour"_s},
        {en, u"common.areYouSureDelete", {{u"num", 2}}, u"Confirm deleting 2 items?"_s},
        {en, u"file.targetContainsSameFileReplacement", {{u"num", 2}},
         u"2 files with the same name in the destination. Replace them?"_s},
    };
    for (const TemplateCase &c : cases) {
        // All rows share the same assertion lines, so the path in the trace is what tells which
        // row failed.
        SCOPED_TRACE(c.path.toString().toStdString());
        const auto value = c.root[c.path];
        // Guards the dereferences below. It ends the whole test, so the rows after a missing key
        // are not checked in that run.
        ASSERT_TRUE(value);
        EXPECT_TRUE(value->isTemplate());
        EXPECT_EQ(value->format(c.arguments), c.expected);
    }
}

TEST(FlatLookup, TemplateCallsMustNameEveryParameterAndNoOther)
{
    const nas_task::i18n::TranslationsZhCn task;
    const auto complete = task[u"mine.completeFiles"];
    ASSERT_TRUE(complete);
    // The names given must equal the names wanted, each once. No argument, a wrong name, num given
    // twice and num with an extra one all yield nullopt, never a half-filled text.
    EXPECT_EQ(complete->format({}), std::nullopt);
    EXPECT_EQ(complete->format({{u"count", 3}}), std::nullopt);
    EXPECT_EQ(complete->format({{u"num", 3}, {u"num", 4}}), std::nullopt);
    EXPECT_EQ(complete->format({{u"num", 3}, {u"extra", 4}}), std::nullopt);
    // A template does not reveal its raw pattern through text(); it gives an empty string, so
    // callers have to look at isTemplate() first.
    EXPECT_TRUE(complete->text().isEmpty());

    const auto plainText = task[u"mine.ok"];
    // A plain text can also go through format() with an empty list and returns its text. Any
    // argument is refused, which shows a caller that took it for a template.
    EXPECT_EQ(plainText->format({}), u"确定"_s);
    EXPECT_EQ(plainText->format({{u"num", 1}}), std::nullopt);
}

TEST(TypedAccess, GivesTheSameTextsAsTheFlatLookup)
{
    const nas_file_manager::i18n::Translations en;
    const nas_file_manager::i18n::TranslationsZhCn zh;
    EXPECT_EQ(en.mine().connected(), u"Connected"_s);
    EXPECT_EQ(zh.mine().connected(), u"已连接"_s);
    EXPECT_EQ(en.file().selectedItem(3), u"Selected item is 3"_s);
    EXPECT_EQ(zh.file().selectedItem(3), u"已选3项"_s);
    // Ties the two ways in to each other, and the next line pins the wording, so they cannot drift
    // together unnoticed.
    EXPECT_EQ(en.mine().minutes(30), en[u"mine.minutes"]->format({{u"minutes", 30}}));
    EXPECT_EQ(en.mine().minutes(30), u"30 minutes"_s);
    // With two parameters the accessor takes a struct with named members. Designated initializers
    // must follow the declaration order, so user stands before cloud here, while the flat lookup
    // takes them in either order.
    EXPECT_EQ(zh.poster().from({.user = u"Tom", .cloud = u"Baidu Cloud"}), u"来自Tom的Baidu Cloud"_s);
    EXPECT_EQ(en.poster().from({.user = u"Tom", .cloud = u"Baidu Cloud"}), u"Tom from Baidu Cloud"_s);
    EXPECT_EQ(en.poster().year(u"2011"), u"Year：2011"_s);
    EXPECT_EQ(zh.poster().year(u"2011"), u"年份：2011年"_s);
    // The underscore is there because delete is a C++ keyword; the flat key is spelled
    // common.delete.
    EXPECT_EQ(en.common().delete_(), u"Delete"_s);
    EXPECT_EQ(en.subtitlesLanguage().ger(), u"German"_s);
    EXPECT_EQ(zh.subtitlesLanguage().chi(), u"中文"_s);
    // %T comes back untouched, as it is no parameter of the table.
    EXPECT_EQ(en.mine().lastUpdatedTime(), u"Last updated at %T"_s);
    // The two texts are joined with nothing between them, so the space before "Permanently" has to
    // come from the tables.
    EXPECT_EQ(en.mine().recycleBin90Days() + en.mine().permanentlyDeleted(),
              u"It can be retained in the recycle bin for up to 90 days, after which the files will be Permanently deleted!"_s);

    // The account explanation: English answers after the first start on a new
    // line after one space, Chinese answers stand apart by an empty line.
    for (const QString &number : {u"2"_s, u"3"_s, u"4"_s, u"5"_s}) {
        // For 2 this looks for a line break, one space and "2. " in English, and in the Chinese
        // text for two line breaks directly before "2. ".
        EXPECT_TRUE(en.mine().accountExplainContent().contains(u"\n "_s + number + u". "_s)) << number.toStdString();
        EXPECT_TRUE(zh.mine().accountExplainContent().contains(u"\n\n"_s + number + u". "_s)) << number.toStdString();
    }
    EXPECT_FALSE(en.mine().accountExplainContent().contains(u"\n\n"_s));

    // The cast is valid only because the Chinese root is itself a Translations. The Chinese answer
    // shows that code written against the English type still reads the language of the actual
    // object.
    const nas::i18n::TranslationsBase &asBase = zh;
    EXPECT_EQ(static_cast<const nas_file_manager::i18n::Translations &>(asBase).menu().recent(), u"最近"_s);

    const nas_core::i18n::Translations core;
    EXPECT_EQ(core.unknown(), u"Unknown"_s);
    EXPECT_EQ(core.common().secondRemaining(5), u"Remaining 5 s"_s);
    EXPECT_EQ(nas_poster::i18n::TranslationsZhCn().poster().refreshing(), u"刷新数据中..."_s);
    EXPECT_EQ(nas_task::i18n::TranslationsZhCn().task().serverError(), u"服务异常，请重试"_s);
}

// A plain text that names a count has its forms through the typed accessor
// that takes the count; Chinese has one form for all.
TEST(PluralForms, PlainTextsTakeTheCountThroughTheirAccessor)
{
    const nas_file_manager::i18n::Translations en;
    const nas_file_manager::i18n::TranslationsZhCn zh;
    EXPECT_EQ(en.file().folderBeingOperated(3), u"3 folders are being operated"_s);
    EXPECT_EQ(en.mine().remainingDays(1), u"    Remaining 1 day, can delete account"_s);
    // Without a count the accessor gives the form for one, the same as day(1); 2 gives "Days". The
    // flat lookup has no way to pass a count to a plain text and so stays at the form for one.
    EXPECT_EQ(en.time().day(), u"Day"_s);
    EXPECT_EQ(en.time().day(1), u"Day"_s);
    EXPECT_EQ(en.time().day(2), u"Days"_s);
    EXPECT_EQ(en[u"time.day"]->text(), u"Day"_s);
    EXPECT_EQ(zh.time().hour(5), u"小时"_s);
}

TEST(TypedAccess, EachRootKeepsOneNamespaceObject)
{
    const nas_file_manager::i18n::Translations en;
    const nas_file_manager::i18n::TranslationsZhCn zh;
    // The reference from a namespace accessor stays the same object on every call, so it may be
    // kept while the root lives. The Chinese root has an object of its own; the void casts reduce
    // that check to the bare addresses.
    EXPECT_EQ(&en.mine(), &en.mine());
    EXPECT_NE(static_cast<const void *>(&en.mine()), static_cast<const void *>(&zh.mine()));
}

} // namespace
