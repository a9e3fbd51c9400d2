#pragma once

// The table of sync folders: name, status, devices, sizes, rates and the
// share, pause or resume and settings actions of each folder. It rebuilds
// whenever the controller's folder list changes.
#include "nas_sdk/struct/very_sync.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <array>

class QVBoxLayout;
class SyncSdk;

class SyncDataTableWidget : public QWidget
{
    Q_OBJECT

public:
    // The object name of the status column's box in the header and in each row.
    static constexpr auto kStatusColumn = "syncStatusColumn";

    explicit SyncDataTableWidget(SyncSdk &sdk, QWidget *parent = nullptr);

    // Flips the folder's pause at once and tells the engine.
    QCoro::Task<> stopOrStartSync(QString id);
    // The folder's devices, then the devices dialog.
    QCoro::Task<> handleSyncDevices(QString id);
    // Shows the folder at the engine's `folderPath` in the file page.
    void openFolder(const QString &folderPath);

    QWidget *rowAt(int index) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    QWidget *newRow(int index);
    // The width that the widest header or row cell of a column asks for.
    int widestCell(const QString &columnName) const;
    // The width that the widest cell of a column asks for with its text wrapped between words.
    int widestUnbrokenCell(const QString &columnName) const;
    // The status column fits the widest status cell, within bounds; each set
    // column keeps at least the room its header and cells need, wrapped.
    void measureColumns();
    // The columns at their widths, or narrower where the table is narrow.
    void fitColumns();

    SyncSdk &m_sdk;
    QVBoxLayout *m_rows;
    int m_wholeNameWidth = 0;
    int m_statusWidth = 0;
    int m_leastStatusWidth = 0;
    // The set columns' widths for their texts on one line, and wrapped.
    std::array<int, 8> m_oneLineWidths{};
    std::array<int, 8> m_wrappedWidths{};
};
