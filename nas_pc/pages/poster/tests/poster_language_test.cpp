// The scrape-language page against the fake device: the strategy it writes
// (key order, the movie wall's entry changed, the rest as the device holds it
// at the moment of writing) and the shown language after the write.
#include "file_test_support.h"
#include "nas_core/tests/language_switch_support.h"
#include "nas_core/router/locator.h"
#include "nas_pc/pages/poster/poster_language_page.h"
#include "nas_pc/pages/poster/poster_wall_sdk.h"
#include "nas_pc/pages/poster/scrape_language_strategy.h"
#include "nas_pc/pages/preview/player_sdk.h"
#include "nas_sdk/struct/strategy_model.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class PosterLanguage : public ::testing::Test
{
protected:
    PosterLanguage()
    {
        // The device starts with the movie wall switched off and set to CN, next to another module
        // that a write must carry along. It is set before the services are made, so they can't
        // read anything else.
        FileBrowserEnvironment::content().strategy = Json::parse(R"({
            "strategyObj_svr": {"channel": "10001", "nasModuleStrategy": {
                "aria2": {"enabled": true},
                "moviewall": {"language": "CN", "country": "ZH", "enabled": false}}},
            "strategy_compose": {}})");
        // The locator takes ownership of the model; the `strategy` pointer kept here is valid
        // until the destructor removes it.
        strategy = Locator::instance().put(std::make_unique<StrategyModel>());
        Locator::instance().put(std::make_unique<PosterWallSdk>());
    }
    ~PosterLanguage() override
    {
        // PosterWallSdk goes before StrategyModel, the reverse of how they were put in. Events
        // still pending are handled last, while `env` is alive, since members are destroyed only
        // after this body.
        Locator::instance().remove<PosterWallSdk>();
        Locator::instance().remove<PlayerSdk>();
        Locator::instance().remove<StrategyModel>();
        drainEvents();
    }

    FileBrowserEnvironment env;
    StrategyModel *strategy = nullptr;
};

// Gives the keys in the order the object holds them. Json keeps the order in which they were
// written, which makes this a check of the sent order; a sorting JSON type would hide a change in
// it.
QStringList keysOf(const Json &object)
{
    QStringList keys;
    for (const auto &[key, value] : object.items())
        keys.append(QString::fromStdString(key));
    return keys;
}

} // namespace

TEST_F(PosterLanguage, WritesTheStrategyReadJustBeforeWithTheMovieWallsLanguageSet)
{
    PosterLanguagePage page;
    EXPECT_EQ(page.selectorText(), u"Chinese"_s);
    // Fills the model with aria2 enabled. The change on the device that follows makes this copy
    // stale, so the written body shows which of the two it was built from.
    env.run(strategy->loadData());
    // Changed on the device after the page read it.
    FileBrowserEnvironment::content().strategy["strategyObj_svr"]["nasModuleStrategy"]["aria2"]["enabled"] = false;

    env.run(page.handleSettingLanguage(u"EN"_s));
    const QList<QByteArray> bodies = env.bodiesOf("strategy/setNasStrategy");
    // One choice must lead to one write. The assertion also protects first() on the next line from
    // an empty list.
    ASSERT_EQ(bodies.size(), 1);
    const Json body = Json::parse(bodies.first().toStdString());
    EXPECT_EQ(keysOf(body), (QStringList{u"desc"_s, u"sn"_s, u"strategyUpdateTime"_s, u"channel"_s, u"serverInfo"_s,
                                         u"nasModuleStrategy"_s, u"application"_s, u"strategyId"_s}));
    EXPECT_EQ(body["desc"], "修改刮削语言");
    EXPECT_EQ(body["strategyId"], 1);
    EXPECT_EQ(body["channel"], "");
    // Aria2 is false as on the device now, not true as in the model's copy. In the movie wall's
    // entry the language turns to EN and enabled from false to true, while the country stays ZH.
    EXPECT_EQ(body["nasModuleStrategy"], Json::parse(R"({"aria2": {"enabled": false},
        "moviewall": {"language": "EN", "country": "ZH", "enabled": true}})"));
    // The time is that of the write and can't be known beforehand, so only its form is checked,
    // down to three digits of milliseconds.
    EXPECT_TRUE(QString::fromStdString(body["strategyUpdateTime"].get<std::string>())
                    .contains(QRegularExpression(u"^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}$"_s)));
    EXPECT_EQ(env.takeToasts(), QStringList{u"Language set successfully"_s});
    // After the write both the shared model and the open page have to show the new language,
    // without a further load by the test.
    EXPECT_EQ(strategy->movieWallLanguage.value(), u"EN"_s);
    EXPECT_EQ(page.selectorText(), u"English"_s);
}

// The notes' phrases between pairs of asterisks show in bold, without the asterisks.
TEST_F(PosterLanguage, TheNotesShowTheirMarkedPhrasesInBold)
{
    PosterLanguagePage page;
    // The empty phrase means that no bold text is looked for; for English only the number of notes
    // and the missing asterisks are checked.
    const struct
    {
        QString language;
        QString bold;
    } cases[] = {{u"zh_CN"_s, u"新添加并刮削"_s}, {u"zh_CN"_s, u"不会更新"_s}, {u"en"_s, {}}};
    for (const auto &c : cases) {
        setFileManagerLanguage(c.language);
        QStringList shown;
        bool boldFound = c.bold.isEmpty();
        for (const QLabel *note : page.findChildren<QLabel *>(u"languageNote"_s)) {
            // The label's text is HTML. Parsing it gives both the plain words and the weight of
            // each stretch, with no need to compare tags.
            QTextDocument document;
            document.setHtml(note->text());
            shown << document.toPlainText();
            for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
                for (auto piece = block.begin(); !piece.atEnd(); ++piece) {
                    // A fragment is a stretch of text in one format. Asking for its whole text to
                    // equal the phrase also checks that the bold starts and ends exactly there.
                    const QTextFragment fragment = piece.fragment();
                    if (fragment.text() == c.bold && fragment.charFormat().fontWeight() >= QFont::Bold)
                        boldFound = true;
                }
            }
        }
        EXPECT_EQ(shown.size(), 5);
        EXPECT_FALSE(shown.join(u'\n').contains(u"**"_s)) << shown.join(u'\n').toStdString();
        EXPECT_TRUE(boldFound) << c.bold.toStdString();
    }
    // The language outlives this test, and the one above expects English texts, so it is set back.
    setFileManagerLanguage(u"en"_s);
}

TEST(ScrapeLanguageStrategy, AMapWithoutTheMovieWallIsSentUnchanged)
{
    const Json modules = Json::parse(R"({"aria2": {"enabled": true}})");
    // The function takes the time as an argument, which makes the exact text testable: 10:20:30
    // and 123 milliseconds have to come out as 10:20:30.123.
    const Json body = poster::scrapeLanguageStrategy(modules, u"EN"_s, u"SN1"_s, QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30, 123)));
    // The chosen EN must not create an entry for the movie wall where the device has none.
    EXPECT_EQ(body["nasModuleStrategy"], modules);
    EXPECT_EQ(body["strategyUpdateTime"], "2024-05-01 10:20:30.123");
    EXPECT_EQ(body["sn"], "SN1");
}
