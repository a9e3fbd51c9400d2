// Shape of the generated tables: counts per module and namespace, equal keys
// and parameters in both languages, and texts free of notation leftovers.
#include "nas_i18n/string_module.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QSet>

#include <map>

using namespace Qt::StringLiterals;

namespace {

using nas::i18n::AppLocale;
using nas::i18n::StringModule;

struct ModuleShape
{
    StringModule module;
    int keys;
    int parameterised;
    std::map<QString, int> namespaces; // "" is the top level
};

const std::vector<ModuleShape> &shapes()
{
    static const std::vector<ModuleShape> all = {
        // aria2 has two texts of our own: the refusal of a torrent file over 10 MiB,
        // and the name of the torrent picker's filter.
        {StringModule::aria2, 69, 0, {{u""_s, 1}, {u"onlineDownload"_s, 44}, {u"mine"_s, 24}}},
        // cloudDrive has one text of our own: the login address when no browser opens.
        {StringModule::cloudDrive, 68, 8,
         {{u""_s, 1}, {u"cloud"_s, 49}, {u"task"_s, 3}, {u"file"_s, 4}, {u"common"_s, 11}}},
        // core has five texts of our own: why a data folder cannot be used and where another is chosen.
        {StringModule::core, 268, 16,
         {{u""_s, 6}, {u"common"_s, 38}, {u"login"_s, 196}, {u"errorCode"_s, 23}, {u"dataFolder"_s, 5}}},
        // fileManager has two texts of our own: a web address when no browser
        // opens, and where a document lies that nothing on this computer opens.
        {StringModule::fileManager, 1577, 58,
         {{u"menu"_s, 11}, {u"common"_s, 90}, {u"login"_s, 218}, {u"main"_s, 23}, {u"photo"_s, 28},
          {u"lately"_s, 30}, {u"file"_s, 107}, {u"mine"_s, 682}, {u"task"_s, 50}, {u"smart"_s, 68},
          {u"onlineDownload"_s, 40}, {u"poster"_s, 121}, {u"cloud"_s, 60}, {u"channel"_s, 1},
          {u"time"_s, 4}, {u"subtitlesLanguage"_s, 44}}},
        {StringModule::login, 7, 0, {{u""_s, 1}, {u"login"_s, 6}}},
        {StringModule::m3u8, 67, 0, {{u""_s, 1}, {u"onlineDownload"_s, 44}, {u"mine"_s, 22}}},
        {StringModule::music, 1, 0, {{u""_s, 1}}},
        {StringModule::photo, 20, 0, {{u""_s, 1}, {u"photo"_s, 9}, {u"common"_s, 10}}},
        {StringModule::picture, 10, 0, {{u""_s, 1}, {u"FileActionType"_s, 9}}},
        // poster has the labels of the media information of our own (media).
        {StringModule::poster, 139, 10, {{u""_s, 5}, {u"poster"_s, 110}, {u"cloud"_s, 3}, {u"media"_s, 21}}},
        {StringModule::samba, 23, 0, {{u""_s, 1}, {u"mine"_s, 19}, {u"login"_s, 1}, {u"common"_s, 2}}},
        {StringModule::setting, 659, 13, {{u""_s, 1}, {u"mine"_s, 655}, {u"login"_s, 1}, {u"common"_s, 2}}},
        {StringModule::task, 41, 3, {{u""_s, 1}, {u"mine"_s, 23}, {u"task"_s, 17}}},
        {StringModule::videoPlayer, 1, 0, {{u""_s, 1}}},
    };
    return all;
}

QString namespaceOf(QStringView path)
{
    const qsizetype dot = path.indexOf(u'.');
    return dot < 0 ? QString() : path.left(dot).toString();
}

// The parameters that one language's text of a key actually uses.
QSet<int> usedParameters(const nas::i18n::detail::Table &table, int key)
{
    QSet<int> used;
    const auto range = table.values[key];
    for (const auto &piece : table.pieces.subspan(range.first, range.count)) {
        if (piece.parameter >= 0)
            used.insert(piece.parameter);
    }
    return used;
}

TEST(StringTables, CountsPerModuleAndNamespace)
{
    int keys = 0;
    int parameterised = 0;
    for (const ModuleShape &shape : shapes()) {
        SCOPED_TRACE(nas::i18n::moduleName(shape.module).toStdString());
        const auto root = nas::i18n::newModuleTranslations(shape.module, AppLocale::en);
        const auto *table = root->meta().table;
        std::map<QString, int> namespaces;
        int templates = 0;
        for (std::size_t i = 0; i < table->keys->paths.size(); ++i) {
            ++namespaces[namespaceOf(table->keys->paths[i])];
            templates += table->parameterNames(int(i)).empty() ? 0 : 1;
        }
        EXPECT_EQ(int(table->keys->paths.size()), shape.keys);
        EXPECT_EQ(templates, shape.parameterised);
        EXPECT_EQ(namespaces, shape.namespaces);
        keys += shape.keys;
        parameterised += shape.parameterised;
    }
    EXPECT_EQ(keys, 2950);
    EXPECT_EQ(parameterised, 108);
}

TEST(StringTables, BothLanguagesHaveTheSameKeysAndParameters)
{
    for (StringModule module : nas::i18n::kStringModules) {
        SCOPED_TRACE(nas::i18n::moduleName(module).toStdString());
        const auto english = nas::i18n::newModuleTranslations(module, AppLocale::en);
        const auto chinese = nas::i18n::newModuleTranslations(module, AppLocale::zhCn);
        const auto *en = english->meta().table;
        const auto *zh = chinese->meta().table;
        ASSERT_EQ(en->keys, zh->keys);
        ASSERT_EQ(english->meta().locale, AppLocale::en);
        ASSERT_EQ(chinese->meta().locale, AppLocale::zhCn);
        for (std::size_t i = 0; i < en->keys->paths.size(); ++i) {
            QSet<int> all;
            for (int p = 0; p < int(en->parameterNames(int(i)).size()); ++p)
                all.insert(p);
            EXPECT_EQ(usedParameters(*en, int(i)), all) << en->keys->paths[i].toString().toStdString();
            EXPECT_EQ(usedParameters(*zh, int(i)), all) << en->keys->paths[i].toString().toStdString();
        }
    }
}

TEST(StringTables, TextsHoldNoBraceAndAreEmptyOnlyWhereSpecified)
{
    const QSet<QString> emptyInEnglish = {u"nas_core/login.equipmentType"_s,
                                          u"nas_file_manager/login.equipmentType"_s};
    for (StringModule module : nas::i18n::kStringModules) {
        for (AppLocale locale : nas::i18n::kAppLocales) {
            const auto root = nas::i18n::newModuleTranslations(module, locale);
            const auto *table = root->meta().table;
            for (std::size_t i = 0; i < table->keys->paths.size(); ++i) {
                const QString where = nas::i18n::moduleName(module) + u'/' + table->keys->paths[i].toString();
                SCOPED_TRACE(where.toStdString());
                const auto range = table->values[i];
                for (const auto &piece : table->pieces.subspan(range.first, range.count)) {
                    EXPECT_FALSE(piece.literal.contains(u'{') || piece.literal.contains(u'}'));
                    EXPECT_FALSE(piece.literal.contains(u'@')) << "an unfilled build setting";
                }
                const bool empty = range.count == 0;
                EXPECT_EQ(empty, locale == AppLocale::en && emptyInEnglish.contains(where));
            }
        }
    }
}

// Catches one language standing in for the other: in the file-manager table
// only the sync download address reads the same in both.
TEST(StringTables, FileManagerLanguagesDifferExceptTheSyncAddress)
{
    const auto english = nas::i18n::newModuleTranslations(StringModule::fileManager, AppLocale::en);
    const auto chinese = nas::i18n::newModuleTranslations(StringModule::fileManager, AppLocale::zhCn);
    const auto *en = english->meta().table;
    QStringList same;
    for (std::size_t i = 0; i < en->keys->paths.size(); ++i) {
        const auto path = en->keys->paths[i];
        const auto englishText = (*english)[path]->format({});
        if (englishText && englishText == (*chinese)[path]->format({}))
            same << path.toString();
    }
    EXPECT_EQ(same, QStringList{u"mine.syncDownloadLink"_s});
}

} // namespace
