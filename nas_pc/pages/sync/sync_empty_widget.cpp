/*
 * Builds the view shown in place of the folder table: an intro row, two scenario cards side by
 * side and a description, stacked in one scrollable column. The constructor makes everything once
 * and nothing updates the texts later, so a language change needs a new widget. The first card's
 * button opens the download page in the browser, the second's starts fileSyncSend().
 */
#include "nas_pc/pages/sync/sync_empty_widget.h"

#include "nas_core/dialog/dialog_card.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/sync/sync_create.h"
#include "nas_pc/pages/sync/sync_widgets.h"
#include "nas_sdk/log/log.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using nas_file_manager::i18n::t;

void openSyncDownloadPage()
{
    // A browser that cannot be started leaves only a log entry; the caller learns nothing of it.
    if (!QDesktopServices::openUrl(QUrl(t().mine().syncDownloadLink())))
        Log::e(u"Could not launch url"_s);
}

QString syncMakerHomePage()
{
    return QStringLiteral(NAS_SYNC_MAKER_HOME_PAGE);
}

namespace {

// Word wrap lets the long translated texts follow the width of the column instead of forcing it
// wider.
QLabel *emptyText(const QString &text, const TextStyle &style)
{
    QLabel *label = plainLabel(text);
    label->setWordWrap(true);
    style.applyTo(label);
    return label;
}

// The lines and the action arrive without a parent; adding them to the card's layout makes the
// card their owner.
QFrame *scenarioCard(const QString &title, const QString &picture, QList<QWidget *> lines, MyButton *action)
{
    auto *card = new QFrame;
    // The style sheet selects by this name, so background and radius stay on the card and do not
    // spread to the labels inside it.
    card->setObjectName(QStringLiteral("syncScenario"));
    // A grey a step darker than the page's own, so that the card shows on it.
    card->setStyleSheet(QStringLiteral("#syncScenario{background:#F0F1F5;border-radius:20px;}"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addWidget(emptyText(title, getBlackStyle(16, 500)));
    column->addWidget(new LoadAssetImage(picture, 273, 61), 0, Qt::AlignLeft);
    for (QWidget *line : lines)
        column->addWidget(line);
    // Takes up the spare height, so the buttons of both cards sit at the bottom even when their
    // texts differ in length.
    column->addStretch(1);
    column->addWidget(action, 0, Qt::AlignLeft);
    return card;
}

} // namespace

SyncEmptyWidget::SyncEmptyWidget(QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // Lets the content follow the viewport's width, which the wrapping labels and the stretches
    // below rely on.
    setWidgetResizable(true);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 45, 24, 24);
    column->setSpacing(0);

    auto *intro = new QHBoxLayout;
    intro->setSpacing(27);
    // This stretch and its twin after the texts keep picture and texts centred together.
    intro->addStretch(1);
    intro->addWidget(new LoadAssetImage(u"sync/icon_sync_cloud"_s, 93, 67));
    auto *introTexts = new QVBoxLayout;
    introTexts->setSpacing(6);
    introTexts->addWidget(emptyText(t().mine().pointToPointTransmission(), getBlackStyle(22)));
    introTexts->addWidget(emptyText(t().mine().privateFileSharing(), get999999Style(16)));
    intro->addLayout(introTexts);
    intro->addStretch(1);
    column->addLayout(intro);
    column->addSpacing(30);

    auto *cards = new QHBoxLayout;
    cards->setSpacing(30);
    QLabel *maker = emptyText(syncMakerHomePage(), get4887f8Style(12));
    // Both cards get stretch factor 1, so they share the row's width evenly.
    cards->addWidget(scenarioCard(t().mine().scenarioOne(), u"pomsek/icon_sharing_step_one"_s,
                                  {emptyText(t().mine().pcNeedDownloadAndInstall(), get4887f8Style(12)), maker},
                                  syncBlueButton(t().mine().downloadSyncApp(), [] { openSyncDownloadPage(); }, {190, 40})),
                     1);
    // Kept in a member for createNowButton(), but owned by the card it is handed to.
    m_createNow = syncBlueButton(t().mine().createNow(), [] { fileSyncSend(); }, {190, 40});
    cards->addWidget(scenarioCard(t().mine().scenarioTwo(), u"pomsek/icon_sharing_step_two"_s,
                                  {emptyText(t().mine().noAdditionalApplication(), get999999Style(12))}, m_createNow),
                     1);
    column->addLayout(cards);
    column->addSpacing(30);
    column->addWidget(emptyText(t().mine().syncFunction(), getBlackStyle(16)));
    column->addSpacing(8);
    column->addWidget(emptyText(t().mine().syncFunctionDescription(), get999999Style(12)));
    column->addStretch(1);
    // Set last, because a scroll area needs the content's layout in place before it takes the
    // widget; from here on it owns the content.
    setWidget(content);
}
