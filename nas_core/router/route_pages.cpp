/*
 * Builds plain pages as widget trees: a centred line of text, which also serves for unknown names,
 * and a frame that puts a body under a header row. The page returned has no parent, so the caller
 * must take it over, while the widgets added to its layouts become its descendants and go with it.
 */
#include "nas_core/router/route_pages.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widget/back_arrow_button.h"
#include "nas_core/widget/top_header_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

QWidget *newUnknownRoutePage(bool pushed)
{
    return newPlaceholderPage(QStringLiteral("page not found!"), pushed);
}

QWidget *newPlaceholderPage(const QString &text, bool pushed)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    if (pushed)
        layout->addWidget(new BackArrowButton(page), 0, Qt::AlignLeft);
    auto *label = new QLabel(text, page);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label, 1);
    return page;
}

QWidget *newFramedPage(QWidget *body, PageFrameOptions options)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("framedPage"));
    page->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the background off the page's descendants, which a bare declaration
    // would reach.
    page->setStyleSheet(QStringLiteral("#framedPage{background:palette(base);}"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 16, 24, 16);

    auto *lead = new QWidget(page);
    auto *leadRow = new QHBoxLayout(lead);
    leadRow->setContentsMargins(0, 0, 0, 0);
    leadRow->setSpacing(8);
    if (options.pushed)
        leadRow->addWidget(new BackArrowButton(lead));
    auto *title = new QLabel(lead);
    title->setObjectName(QStringLiteral("pageTitle"));
    title->setTextFormat(Qt::PlainText);
    get2B2929Style(20, 600).applyTo(title);
    leadRow->addWidget(title, 1);
    column->addWidget(new TopHeaderWidget({.title = lead}, page));

    if (options.underHeader)
        column->addWidget(options.underHeader);
    column->addWidget(body, 1);
    // Without a title function the label stays empty but still takes the row's free width, which
    // holds the back arrow at the left.
    if (options.title)
        bindTexts(title, [title, text = std::move(options.title)] { title->setText(text()); });
    return page;
}
