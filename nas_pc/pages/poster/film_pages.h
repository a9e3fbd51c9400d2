#pragma once

// The pages a film detail opens over the film's backdrop: the whole
// overview, the media information of a film file, and the episodes of a
// series.
#include "nas_core/observable/observable.h"
#include "nas_pc/pages/poster/hover_tile.h"
#include "nas_pc/pages/poster/poster_routes.h"

#include <QVariant>
#include <QWidget>
#include <qcoro/qcorotask.h>

class BackdropImageWidget;
class PosterWallSdk;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

// The title and the whole overview of a film.
class DetailContentPage : public QWidget
{
    Q_OBJECT

public:
    explicit DetailContentPage(const QVariant &arguments, QWidget *parent = nullptr);
};

// The container, the first video stream and every audio stream of a film file.
class FilmMetaDataPage : public QWidget
{
    Q_OBJECT

public:
    explicit FilmMetaDataPage(const QVariant &arguments, QWidget *parent = nullptr);

    QString fileExtension() const { return m_extension; }
    // The panels on show, each as its heading and lines; empty while loading.
    QList<QStringList> panels() const;

private:
    void showPanels();

    PosterWallSdk &m_sdk;
    SdkFilmsDetailList m_film;
    QString m_extension;
    QStackedWidget *m_state = nullptr;
    QHBoxLayout *m_panels = nullptr;
    QList<QStringList> m_shown;
};

// One numbered episode of the episode grid.
class PackInfoItemWidget : public HoverTile
{
    Q_OBJECT

public:
    PackInfoItemWidget(int index, SdkFilmsDetailList episode, QWidget *parent = nullptr);

    const SdkFilmsDetailList &episode() const { return m_episode; }
    int index() const { return m_index; }
    QSize sizeHint() const override { return {56, 56}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_index;
    SdkFilmsDetailList m_episode;
};

// The episodes of a series in a grid of 14 a line, the one played last
// marked, with the overview of the episode under the pointer or the keyboard.
class PackInfoListPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kColumns = 14;

    explicit PackInfoListPage(const QVariant &arguments, QWidget *parent = nullptr);

    QCoro::Task<> getPackInfoList();
    PackInfoItemWidget *tile(int index) const;
    int tileCount() const;
    QString descriptionText() const;
    QWidget *descriptionBox() const { return m_descriptionBox; }

    Observable<QString> description;
    // Follows the keyboard focus of the description box.
    Observable<bool> descriptionFocused{false};

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuildGrid();
    void playFrom(int index);

    PosterWallSdk &m_sdk;
    std::optional<SdkFilmsDetailList> m_series;
    QString m_posterUrl;
    QGridLayout *m_grid = nullptr;
    QWidget *m_descriptionBox = nullptr;
    QLabel *m_descriptionText = nullptr;
    std::vector<PackInfoItemWidget *> m_tiles;
};
