#pragma once

// The entries of the poster wall's filter panels: a box with its text
// centred in white (broken between words onto two lines where it fits, else
// cut short with the whole text as a tooltip), on a faint white ground in an orange frame while
// highlighted. A fixed entry's highlight is set by its panel; a tag entry
// is highlighted while the pointer is over it or it has the keyboard focus.
#include "nas_pc/pages/poster/hover_tile.h"
#include "nas_sdk/struct/movie_wall.h"

#include <functional>
#include <optional>

class PosterWallSdk;

class FilterEntry : public HoverTile
{
    Q_OBJECT

public:
    FilterEntry(std::function<QString()> text, QSize size, QWidget *parent = nullptr);

    QString text() const { return m_text(); }
    bool highlighted() const { return m_highlight.value_or(isHighlighted()); }
    // The panel's flag for this entry; a tag entry never gets one.
    void setHighlight(bool highlight);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    // The room of the text across the box, inside its frame.
    int textWidth() const;

    std::function<QString()> m_text;
    std::optional<bool> m_highlight;
};

// A genre or picture-quality tag of a filter panel. A tap makes its index the
// controller's focus, hands its name to the panel's choice without waiting
// for it, and closes both filter panels.
class TagItemWidget : public FilterEntry
{
    Q_OBJECT

public:
    static constexpr QSize kSize{90, 55};

    TagItemWidget(PosterWallSdk &sdk, int index, SdkContentTagListData tag, std::function<void(QString)> onChoose,
                  std::function<void()> onHover = {}, QWidget *parent = nullptr);

    int index() const { return m_index; }
    void choose();

private:
    PosterWallSdk &m_sdk;
    int m_index;
    SdkContentTagListData m_tag;
    std::function<void(QString)> m_onChoose;
};
