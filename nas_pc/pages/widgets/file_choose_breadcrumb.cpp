/*
 * Renders a folder path as rich-text links, one for the root and one per level, and reports a
 * tapped link as a plain path. render rebuilds the whole line from m_routeName, both for a new
 * route and for the text binding. The widget does not change its own route on a tap; it waits for
 * setRouteName.
 */
#include "nas_pc/pages/widgets/file_choose_breadcrumb.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/utils/regexp_util.h"
#include "nas_file_manager/i18n/strings.h"

#include <QUrl>

FileChooseBreadcrumb::FileChooseBreadcrumb(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::RichText);
    setWordWrap(true);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    get606266Style(14).applyTo(this);
    // Undoes the encoding done in render, so receivers get the path as the device names it.
    connect(this, &QLabel::linkActivated, this, [this](const QString &link) {
        emit levelTapped(QUrl::fromPercentEncoding(link.toUtf8()));
    });
    bindTexts(this, [this] { render(); });
}

void FileChooseBreadcrumb::setRouteName(const QString &routeName)
{
    m_routeName = routeName.isEmpty() ? QStringLiteral("/") : routeName;
    render();
}

QStringList FileChooseBreadcrumb::levelPaths(const QString &routeName)
{
    QStringList paths;
    QString path;
    // Skipping empty pieces makes "/" give no levels, leaving the root link alone, and /a//b/ give
    // /a and /a/b.
    for (const QString &piece : routeName.split(u'/', Qt::SkipEmptyParts)) {
        path += u'/' + piece;
        paths.append(path);
    }
    return paths;
}

void FileChooseBreadcrumb::render()
{
    // Names are the device's: escaped, never markup; the link carries the
    // path percent-encoded.
    const QString colour = palette().color(QPalette::Text).name();
    const auto link = [&colour](const QString &path, const QString &text) {
        // All three values go in through one arg call. An encoded path such as %2Fa%20b contains
        // %2 itself, and chained calls would replace that with the colour.
        return QStringLiteral("<a href=\"%1\" style=\"color:%2;text-decoration:none;font-weight:600;\">%3</a>")
            .arg(QString::fromUtf8(QUrl::toPercentEncoding(path)), colour,
                 FixAutoLines::fixAutoLines(text).toHtmlEscaped());
    };
    QString html = link(QStringLiteral("/"), nas_file_manager::i18n::t().file().rootDirectory());
    for (const QString &path : levelPaths(m_routeName))
        html += QStringLiteral(" / ") + link(path, path.section(u'/', -1));
    setText(html);
}
