#include "nas_core/router/route_pages.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

QWidget *centredTextPage(const QString &text)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *label = new QLabel(text, page);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    return page;
}

} // namespace

QWidget *newUnknownRoutePage()
{
    return centredTextPage(QStringLiteral("page not found!"));
}

QWidget *newPlaceholderPage(const QString &title)
{
    return centredTextPage(title);
}
