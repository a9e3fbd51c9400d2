#pragma once

// Drawing pieces shared by the table rows and the grid tiles: asset icons
// rendered once per size, device pictures, check boxes and the colours of
// the file views.
#include "nas_core/widget/load_asset_image.h"

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QString>

class FileThumbnails;
class QImage;
class SdkFileItem;
class QPainter;

namespace FileItemLook {

QColor hoverRow();      // the light blue of a hovered or selected table row
QColor hoverTile();     // the grey of a hovered or selected tile
QColor line();          // separators and header lines
QColor disabledCheck(); // the box of rows that cannot be selected

using ::drawAsset;
// A device picture covering `rect` (cut to its proportions).
void drawCovering(QPainter &painter, const QRect &rect, const QImage &image);

// Up to `lines` centred lines of `text` in `rect`, the last one cut with "…".
void drawWrapped(QPainter &painter, const QRect &rect, const QString &text, int lines);
// The picture of a device entry in `box`: its device thumbnail once loaded,
// else the asset of its kind.
void drawEntryIcon(QPainter &painter, const QRect &box, const SdkFileItem &item, FileThumbnails &thumbnails);

enum class CheckState { unchecked, checked, disabled };
void drawCheckBox(QPainter &painter, const QRect &rect, CheckState state);
CheckState checkStateOf(bool selectable, bool selected);

// The ground of a table row: light blue when `highlighted`, a line along its bottom.
void drawRowGround(QPainter &painter, const QRect &rect, bool highlighted);

} // namespace FileItemLook
