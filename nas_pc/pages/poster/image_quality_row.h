#pragma once

// The picture qualities of the poster-wall home page: one round tile per
// quality tag, none and no heading when there is none.
#include "nas_pc/pages/poster/tag_tile.h"

#include <QVariantMap>
#include <QWidget>

#include <vector>

class PosterWallSdk;
class QHBoxLayout;

class ImageQualityWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ImageQualityWidget(PosterWallSdk &sdk, QWidget *parent = nullptr);

    const std::vector<TagTile *> &tiles() const { return m_tiles; }

signals:
    // The tag list page with {"pageType": 1, "focusIndex", "tagName"}.
    void openTagList(const QVariantMap &arguments);

private:
    void rebuild();

    PosterWallSdk &m_sdk;
    QHBoxLayout *m_row;
    std::vector<TagTile *> m_tiles;
};
