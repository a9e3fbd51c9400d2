// The folder table at the window's smallest and at a large size, in both
// languages: every status text stays inside its column, whole, and the
// columns of the header and of every row line up.
#include "nas_core/widget/max_lines_label.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_pc/pages/sync/sync_data_table.h"
#include "nas_pc/pages/sync/sync_sdk.h"

#include <QApplication>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The room the sync page leaves its table: the page keeps at least the smallest window's width.
constexpr int kSmallestPageWidth = 1080;

// One folder for each kind of status cell, some with a long name.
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

QRect inTable(const QWidget *widget, const QWidget *table)
{
    return QRect(widget->mapTo(table, QPoint(0, 0)), widget->size());
}

} // namespace

TEST(SyncTableLayout, StatusTextsStayWholeInTheirColumnInLineWithTheHeader)
{
    for (const QString &language : {u"en"_s, u"zh_CN"_s}) {
        nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager).setLocaleRaw(language);
        for (const int width : {kSmallestPageWidth, 1600}) {
            SCOPED_TRACE((language + u' ' + QString::number(width)).toStdString());
            SyncSdk sdk;
            sdk.folderList.assign(foldersOfEveryStatus());
            QWidget window;
            auto *column = new QVBoxLayout(&window);
            column->setContentsMargins(0, 0, 0, 0);
            auto *table = new SyncDataTableWidget(sdk);
            column->addWidget(table);
            window.resize(width, 1000);
            window.show();
            QApplication::processEvents();

            const QList<QWidget *> statusColumn = table->findChildren<QWidget *>(QLatin1String(SyncDataTableWidget::kStatusColumn));
            ASSERT_EQ(statusColumn.size(), sdk.folderList.size() + 1) << "the header and each row";
            const QRect headerCell = inTable(statusColumn.first(), table);
            for (int row = 0; row < sdk.folderList.size(); ++row) {
                QWidget *rowWidget = table->rowAt(row);
                ASSERT_NE(rowWidget, nullptr);
                // Each cell's box: beside the others, with all it shows inside it.
                QRect previous;
                for (QWidget *box : rowWidget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                    const QRect boxRect = inTable(box, table);
                    if (!previous.isNull()) {
                        EXPECT_GE(boxRect.left(), previous.right() + 1) << "row " << row;
                    }
                    previous = boxRect;
                    for (const QWidget *inside : box->findChildren<QWidget *>()) {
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
                for (const MaxLinesLabel *text : statusCell->findChildren<MaxLinesLabel *>())
                    EXPECT_FALSE(text->isElided()) << text->text().toStdString();
            }
        }
    }
    nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager).setLocaleRaw(u"en"_s);
}
