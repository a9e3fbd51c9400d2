#pragma once

// The content types of the poster-wall home page: four fixed tiles (all,
// movies, TV series, not matched) and the six most used genres, with an
// "All" link when there are more genres; each opens the tag list page.
#include "nas_pc/pages/poster/tag_tile.h"

#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <vector>

class PosterWallSdk;
class QHBoxLayout;
class QPushButton;

class ContentTypeWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kGenreTiles = 6;

    explicit ContentTypeWidget(PosterWallSdk &sdk, QWidget *parent = nullptr);

    const std::vector<TagTile *> &tiles() const { return m_tiles; }
    bool isAllLinkShown() const;

signals:
    // The tag list page with these arguments ({"tagType"} or {"tagName"}, and "focusIndex").
    void openTagList(const QVariantMap &arguments);

private:
    void rebuild();
    TagTile *addTile(QString image, std::function<QString()> text, QVariantMap arguments);

    PosterWallSdk &m_sdk;
    QPushButton *m_all;
    QHBoxLayout *m_row;
    std::vector<TagTile *> m_tiles;
};
