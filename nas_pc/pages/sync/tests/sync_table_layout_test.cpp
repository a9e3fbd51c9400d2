// The folder table in the room the main page gives it in the smallest window,
// in a 1280 × 800 one and at a large size, in both languages, with a receive
// and a send rate showing: every column lies inside the table, every status,
// header and cell text stays inside its column, whole (a long name excepted,
// cut with "…") and wrapped only between words, and the columns of the header
// and of every row line up.
#include "nas_core/widget/elided_label.h"
#include "nas_core/widget/max_lines_label.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_core/theme/app_theme.h"
#include "nas_pc/pages/sync/sync_data_table.h"
#include "nas_pc/pages/sync/sync_empty_widget.h"
#include "nas_pc/pages/sync/sync_sdk.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The room the sync section has beside the side menu (240) and its handle (8) in the smallest window.
constexpr int kSmallestSectionWidth = 1080 - 240 - 8;

// One folder for each kind of status cell, some with a long name; the syncing
// folder receives and one idle folder sends.
std::vector<SdkVerySyncListItem> foldersOfEveryStatus()
{
    const Json peers = Json::array({{{"deviceID", "SELF"}, {"name", "NAS"}},
                                    {{"deviceID", "PEER"}, {"name", "PC"}, {"connected", true}}});
    const Json settled{{"peers", peers}, {"localBytes", 1024}, {"globalBytes", 1024}, {"inSyncBytes", 512},
                       {"totalIncoming", 1048000}};
    const Json states[] = {
        {{"state", "syncing"}},
        {{"state", "scanning"}, {"current", 3}, {"total", 9}},
        {{"state", "idle"}, {"paused", true}},
        {{"state", "sync-waiting"}},
        {{"state", "sync-preparing"}},
        {{"state", "error"}, {"error", "folder path missing"}},
        {{"state", "error"}, {"error", "disk gone"}},
        {{"state", "idle"}, {"pullErrors", 123}},
        {{"state", "idle"}, {"localBytes", 4}, {"pullErrors", 3}},
        {{"state", "idle"}, {"totalOutgoing", 1048000}},
    };
    std::vector<SdkVerySyncListItem> folders;
    int index = 0;
    for (const Json &state : states) {
        Json folder = settled;
        folder.update(state);
        folder["id"] = "fold-" + std::to_string(++index);
        folder["path"] = index % 2 ? "/U1000/disk1/A very long folder name of the family photo archive"
                                   : "/U1000/Photos";
        folders.emplace_back(folder);
    }
    return folders;
}

// The table of foldersOfEveryStatus() alone in a window of this size, shown.
struct ShownTable
{
    ShownTable(int width, int height)
    {
        sdk.folderList.assign(foldersOfEveryStatus());
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        table = new SyncDataTableWidget(sdk);
        column->addWidget(table);
        window.resize(width, height);
        window.show();
        QApplication::processEvents();
    }

    SyncSdk sdk;
    QWidget window;
    SyncDataTableWidget *table = nullptr;
};

QRect inTable(const QWidget *widget, const QWidget *table)
{
    return QRect(widget->mapTo(table, QPoint(0, 0)), widget->size());
}

// The text is shown whole, on lines that break only between its words: no
// "Synchronizing" cut into "Synchroniz…", nor a rate's figure split.
void expectWholeWords(const MaxLinesLabel &text)
{
    EXPECT_FALSE(text.isElided()) << text.text().toStdString();
    EXPECT_EQ(text.shownLines().join(u' '), text.text().simplified()) << text.text().toStdString();
}

} // namespace

TEST(SyncTableLayout, StatusTextsStayWholeInTheirColumnInLineWithTheHeader)
{
    for (const QString &language : {u"en"_s, u"zh_CN"_s}) {
        nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager).setLocaleRaw(language);
        for (const int width : {kSmallestSectionWidth, 1280 - 240 - 8, 1600}) {
            SCOPED_TRACE((language + u' ' + QString::number(width)).toStdString());
            ShownTable shown(width, 1000);
            const SyncSdk &sdk = shown.sdk;
            const SyncDataTableWidget *table = shown.table;

            const QList<QWidget *> statusColumn = table->findChildren<QWidget *>(QLatin1String(SyncDataTableWidget::kStatusColumn));
            ASSERT_EQ(statusColumn.size(), sdk.folderList.size() + 1) << "the header and each row";
            const QRect headerCell = inTable(statusColumn.first(), table);
            const QList<QWidget *> headerBoxes = statusColumn.first()->parentWidget()->findChildren<QWidget *>(
                Qt::FindDirectChildrenOnly);
            for (int row = 0; row < sdk.folderList.size(); ++row) {
                QWidget *rowWidget = table->rowAt(row);
                ASSERT_NE(rowWidget, nullptr);
                // Each cell's box: beside the others, with all it shows inside it.
                QRect previous;
                const QList<QWidget *> boxes = rowWidget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
                ASSERT_EQ(boxes.size(), headerBoxes.size()) << "row " << row;
                for (qsizetype cell = 0; cell < boxes.size(); ++cell) {
                    const QRect boxRect = inTable(boxes.at(cell), table);
                    if (!previous.isNull()) {
                        EXPECT_GE(boxRect.left(), previous.right() + 1) << "row " << row;
                    }
                    previous = boxRect;
                    EXPECT_LE(boxRect.right(), width - 1) << "row " << row << ", column " << cell;
                    const QRect headerBox = inTable(headerBoxes.at(cell), table);
                    EXPECT_EQ(boxRect.left(), headerBox.left()) << "row " << row << ", column " << cell;
                    EXPECT_EQ(boxRect.width(), headerBox.width()) << "row " << row << ", column " << cell;
                    for (const QWidget *inside : boxes.at(cell)->findChildren<QWidget *>()) {
                        if (inside->isVisible() && !inside->size().isEmpty()) {
                            EXPECT_TRUE(boxRect.contains(inTable(inside, table)))
                                << "row " << row << ": " << inside->metaObject()->className();
                        }
                    }
                }
                const QWidget *statusCell = statusColumn.at(row + 1);
                EXPECT_EQ(inTable(statusCell, table).left(), headerCell.left()) << "row " << row;
                EXPECT_EQ(statusCell->width(), headerCell.width()) << "row " << row;
                // Off the column's edges, so that no status text runs into the next column.
                const QRect padded = statusCell->layout()->contentsRect().translated(statusCell->mapTo(table, QPoint(0, 0)));
                for (const QWidget *inside : statusCell->findChildren<QWidget *>()) {
                    if (inside->isVisible()) {
                        EXPECT_TRUE(padded.contains(inTable(inside, table))) << "row " << row;
                    }
                }
                // The other columns show their texts whole, wrapped only between words; a long name ends in "…"
                // with the whole name as its tooltip.
                for (qsizetype cell = 1; cell < boxes.size(); ++cell) {
                    for (const ElidedLabel *text : boxes.at(cell)->findChildren<ElidedLabel *>())
                        EXPECT_FALSE(text->isElided()) << text->text().toStdString();
                    for (const MaxLinesLabel *text : boxes.at(cell)->findChildren<MaxLinesLabel *>())
                        expectWholeWords(*text);
                }
                for (const ElidedLabel *name : boxes.first()->findChildren<ElidedLabel *>())
                    EXPECT_EQ(name->toolTip(), name->text());
            }
            for (const ElidedLabel *header : statusColumn.first()->parentWidget()->findChildren<ElidedLabel *>())
                EXPECT_FALSE(header->isElided()) << header->text().toStdString();
            for (const MaxLinesLabel *header : statusColumn.first()->parentWidget()->findChildren<MaxLinesLabel *>())
                expectWholeWords(*header);
        }
    }
    nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager).setLocaleRaw(u"en"_s);
}

// Every tip of a row (its name, its status, its three actions) opens above the
// widget it tells of, with that widget's text on one line, and closes when the
// pointer leaves.
TEST(SyncTableLayout, TipsOpenAboveTheirCell)
{
    nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager).setLocaleRaw(u"en"_s);
    ShownTable shown(1280, 800);
    const SyncDataTableWidget *table = shown.table;

    const auto shownTip = [] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->objectName() == u"aboveToolTip" && top->isVisible())
                return qobject_cast<QLabel *>(top);
        }
        return static_cast<QLabel *>(nullptr);
    };
    QWidget *row = table->rowAt(0);
    ASSERT_NE(row, nullptr);
    int tipped = 0;
    for (QWidget *widget : row->findChildren<QWidget *>()) {
        if (widget->toolTip().isEmpty() || !widget->isVisible())
            continue;
        SCOPED_TRACE(widget->toolTip().toStdString());
        ++tipped;
        const QPoint inside(widget->width() / 2, widget->height() / 2);
        QHelpEvent rest(QEvent::ToolTip, inside, widget->mapToGlobal(inside));
        QApplication::sendEvent(widget, &rest);
        const QLabel *tip = shownTip();
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->text(), widget->toolTip());
        EXPECT_LT(tip->height(), 2 * tip->fontMetrics().lineSpacing()) << "one line";
        EXPECT_LE(tip->geometry().bottom(), widget->mapToGlobal(QPoint(0, 0)).y());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(widget, &leave);
        EXPECT_EQ(shownTip(), nullptr);
    }
    EXPECT_GE(tipped, 5);
}

// The empty state's two scenario cards stand out from the page in the
// application's own colours, not a grey the page already has.
TEST(SyncEmptyState, TheScenarioCardsStandOutFromThePage)
{
    AppTheme::apply(*qApp, false);
    SyncEmptyWidget empty;
    empty.resize(1080 - 240 - 8, 700);
    empty.show();
    QApplication::processEvents();
    const QImage shown = empty.grab().toImage();
    const QList<QFrame *> cards = empty.findChildren<QFrame *>(u"syncScenario"_s);
    ASSERT_EQ(cards.size(), 2);
    for (const QFrame *card : cards) {
        const QPoint inside = card->mapTo(&empty, QPoint(card->width() / 2, card->height() - 8));
        const QPoint beside = card->mapTo(&empty, QPoint(card->width() / 2, -8));
        EXPECT_NE(shown.pixelColor(inside), shown.pixelColor(beside))
            << shown.pixelColor(inside).name().toStdString();
    }
}
