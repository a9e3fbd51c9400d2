#pragma once

#include <QColor>
#include <QString>

// One clickable name of a path bar shown as rich text: bold, in `ink`, not
// underlined, escaped, and free to wrap between any two characters.
QString breadcrumbLink(const QString &href, const QString &name, const QColor &ink);
