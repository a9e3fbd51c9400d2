/*
 * Lays out the page of an empty library as one centred column. Its two buttons do not navigate:
 * they emit openRoute with the route's name, and whoever holds the widget opens it.
 */
#include "nas_pc/pages/poster/poster_empty.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/poster/poster_background.h"
#include "nas_pc/pages/poster/poster_routes.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

PosterEmptyWidget::PosterEmptyWidget(bool isAdmin, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->addStretch();
    auto *picture = new QLabel(this);
    picture->setPixmap(assetIcon(QStringLiteral("poster/icon_empty_poster_wall_tip")).pixmap(160, 130));
    column->addWidget(picture, 0, Qt::AlignHCenter);
    auto *line = new QLabel(this);
    getWhiteStyle(16).applyTo(line);
    column->addWidget(line, 0, Qt::AlignHCenter);
    column->addSpacing(20);
    auto *add = posterPillButton(this);
    column->addWidget(add, 0, Qt::AlignHCenter);
    auto *language = posterPillButton(this);
    // The button is created for everyone and merely hidden, so the text binding below can set it
    // without a check. The role is read once; a change of it needs a new widget.
    language->setVisible(isAdmin);
    // A hidden button takes no room in the layout but added spacing would, hence the zero.
    column->addSpacing(isAdmin ? 10 : 0);
    column->addWidget(language, 0, Qt::AlignHCenter);
    column->addStretch();
    connect(add, &QPushButton::clicked, this, [this] { emit openRoute(PosterRoutes::addScrape); });
    connect(language, &QPushButton::clicked, this, [this] { emit openRoute(PosterRoutes::posterLanguage); });
    bindTexts(this, [line, add, language] {
        line->setText(t().poster().noAvailablePoster());
        add->setText(t().poster().addPosterContent());
        language->setText(t().poster().languagePreference());
    });
}
