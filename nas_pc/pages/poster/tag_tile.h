#pragma once

// A tile of the content-type and picture-quality rows: a picture with its
// name below, framed while the pointer is over it.
#include "nas_pc/pages/poster/hover_tile.h"

#include <functional>

class TagTile : public HoverTile
{
    Q_OBJECT

public:
    enum class Shape { card, circle };

    TagTile(QString image, std::function<QString()> text, Shape shape, QWidget *parent = nullptr);

    QString text() const { return m_text(); }
    QString image() const { return m_image; }
    QSize sizeHint() const override { return sizeFor(m_shape); }
    static QSize sizeFor(Shape shape);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_image;
    std::function<QString()> m_text;
    Shape m_shape;
};
