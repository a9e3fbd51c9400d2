// Texts joined as the current language writes them.
#include "nas_i18n/locale_runtime.h"
#include "nas_i18n/text_join.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The joining functions take no language argument, so a test has to set the language in the shared
// runtime before it calls them.
void setLanguage(const QString &tag)
{
    nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::core).setLocaleRaw(tag);
}

struct JoinCase
{
    QString language;
    QString words;
    QString label;
    QString colon;
    QString item;
};

TEST(TextJoin, FollowsTheLanguage)
{
    // Each row feeds the same inputs under another tag. The Chinese row expects "on2024" without a
    // blank even between Latin letters and digits: the current language decides, not the
    // characters joined.
    const JoinCase cases[] = {
        {u"en"_s, u"Created on 2024-01-01"_s, u"SN: A1"_s, u"Status:"_s, u"4. Note"_s},
        {u"zh_CN"_s, u"Created on2024-01-01"_s, u"SN：A1"_s, u"Status："_s, u"4、Note"_s},
    };
    for (const JoinCase &c : cases) {
        SCOPED_TRACE(c.language.toStdString());
        setLanguage(c.language);
        EXPECT_EQ(nas::i18n::joinWords({u"Created on"_s, u"2024-01-01"_s}), c.words);
        EXPECT_EQ(nas::i18n::labelled(u"SN"_s, u"A1"_s), c.label);
        EXPECT_EQ(nas::i18n::withColon(u"Status"_s), c.colon);
        EXPECT_EQ(nas::i18n::listItem(4, u"Note"_s), c.item);
    }
    // Puts English back, since the last row leaves zh_CN set in the shared runtime.
    setLanguage(u"en"_s);
}

TEST(TextJoin, LeavesOutEmptyWords)
{
    setLanguage(u"en"_s);
    // One word of three remains, so no blank may stand before or after it.
    EXPECT_EQ(nas::i18n::joinWords({QString(), u"Orvin 1"_s, QString()}), u"Orvin 1"_s);
    EXPECT_EQ(nas::i18n::joinWords({u"1"_s, u"Day"_s, u"2"_s, u"Hours"_s}), u"1 Day 2 Hours"_s);
}

} // namespace
