#pragma once

#include <QColor>
#include <QString>

// Where a name of a path bar may wrap.
enum class CrumbBreaks { anywhere, betweenWords };

// One clickable name of a path bar shown as rich text: bold, in `ink`, not
// underlined, escaped, and free to wrap between any two characters or, with
// `betweenWords`, between its words only.
QString breadcrumbLink(const QString &href, const QString &name, const QColor &ink,
                       CrumbBreaks breaks = CrumbBreaks::anywhere);
