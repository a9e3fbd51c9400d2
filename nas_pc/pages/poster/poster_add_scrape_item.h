#pragma once

// One scrape source on the scrape-sources page: its name and count, the file
// being scraped or where it lies, its state, and while it waits or scans a
// bar of its progress behind it. A tap removes the source from the library
// after a confirmation; the partner's video-content folder stays.
#include "nas_pc/pages/poster/hover_tile.h"
#include "nas_sdk/struct/movie_wall.h"

#include <qcoro/qcorotask.h>

class PosterWallSdk;
class QLabel;

class PosterAddScrapeItemWidget : public HoverTile
{
    Q_OBJECT

public:
    PosterAddScrapeItemWidget(PosterWallSdk &sdk, SdkScrapeListData source, QWidget *parent = nullptr);

    const SdkScrapeListData &source() const { return m_source; }
    // The texts on show: name, count, content line, state.
    QStringList texts() const;
    // Waiting or scanning: the progress, 0 to 1; else nothing.
    std::optional<double> progress() const;

    QCoro::Task<> remove();

    QSize sizeHint() const override { return {600, 76}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showTexts();

    PosterWallSdk &m_sdk;
    SdkScrapeListData m_source;
    QLabel *m_name;
    QLabel *m_count;
    QLabel *m_content;
    QLabel *m_state;
};
