/*
 * Builds the rich-text link of one breadcrumb, escaping address and name for HTML.
 */
#include "nas_core/widget/breadcrumb_link.h"

#include "nas_core/utils/regexp_util.h"

QString breadcrumbLink(const QString &href, const QString &name, const QColor &ink, CrumbBreaks breaks)
{
    // Break points go in before escaping; afterwards they would split entities such as "&amp;".
    const QString shown = breaks == CrumbBreaks::anywhere ? FixAutoLines::fixAutoLines(name) : name;
    return QStringLiteral("<a href=\"%1\" style=\"color:%2;text-decoration:none;\"><b>%3</b></a>")
        .arg(href.toHtmlEscaped(), ink.name(), shown.toHtmlEscaped());
}
