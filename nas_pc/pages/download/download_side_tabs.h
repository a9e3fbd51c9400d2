#pragma once

// The blue side column of the aria2 and m3u8 pages: entries of an image and a
// label with a counter in full-width brackets; the selected one on white.
// 155 px wide in Chinese, 200 px otherwise, following a language switch.
#include "nas_core/observable/observable.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QPushButton;

class DownloadSideTabs : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kEntryHeight = 40;

    explicit DownloadSideTabs(int topSpace, QWidget *parent = nullptr);

    // `count` is read again whenever `source` announces a change.
    void addEntry(const QString &image, std::function<QString()> label, ObservableSignals &source,
                  std::function<qint64()> count);

    Observable<int> selectedTab{0};
    QPushButton *entry(int index) const { return m_entries.at(std::size_t(index)).button; }

signals:
    void tabChosen(int index);

private:
    struct Entry
    {
        QPushButton *button;
        QString image;
        std::function<QString()> label;
        std::function<qint64()> count;
    };

    void paintEntry(std::size_t index);
    void followLanguage();

    std::vector<Entry> m_entries;
    class QVBoxLayout *m_column;
};
