#pragma once

// The scrape-sources page: the folders the device scrapes for the poster
// wall, one row each with the state of its scrape, and the add button that
// opens the source chooser. Opening the page reloads the sources (which
// restarts the poll while one waits or scans) and asks the state of the bound
// China Mobile drive; leaving it keeps the poll.
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <vector>

class PosterAddScrapeItemWidget;
class PosterWallSdk;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

class PosterAddScrapePage : public QWidget
{
    Q_OBJECT

public:
    // The list jumps to its end this long after a source was added to a long list.
    static constexpr std::chrono::milliseconds kJumpDelay{800};
    static constexpr int kShortList = 5;

    explicit PosterAddScrapePage(QWidget *parent = nullptr);

    PosterWallSdk &sdk() const { return m_sdk; }
    std::vector<PosterAddScrapeItemWidget *> rows() const;
    QPushButton *addButton() const { return m_add; }
    QScrollArea *sourceList() const { return m_scroll; }

    // The add button's tap: the source chooser.
    void openSourceChooser();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showSources();
    void sourceAdded();
    QCoro::Task<> jumpToEnd();

    PosterWallSdk &m_sdk;
    QScrollArea *m_scroll;
    QVBoxLayout *m_rows;
    QPushButton *m_add;
};
