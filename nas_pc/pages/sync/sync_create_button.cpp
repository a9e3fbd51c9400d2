/*
 * Shows a button that opens a small popup with two entries, one for each way of creating a sync
 * folder. Pressing the button attaches a new popup to it under a fixed tag; each entry closes the
 * popup by that tag and then starts its own flow, either the folder chooser or the paste-key
 * dialog. No state is shared between button and popup, as the tag is their only link.
 */
#include "nas_pc/pages/sync/sync_create_button.h"

#include "nas_core/dialog/dialog_card.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/max_lines_label.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_pc/pages/sync/sync_create.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using nas_file_manager::i18n::t;

namespace {

class CreateSyncEntry : public QWidget
{
public:
    // The picture keeps its size at the top while the texts take the remaining width. The title is
    // held to two lines; the subtitle wraps as often as it needs.
    CreateSyncEntry(const QString &image, const QString &title, const QString &subtitle, std::function<void()> onTap)
        : m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        row->addWidget(new LoadAssetImage(image, 33, 33), 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(4);
        auto *titleLabel = new MaxLinesLabel(title, 2);
        getBlackStyle(16).applyTo(titleLabel);
        texts->addWidget(titleLabel);
        QLabel *subtitleLabel = plainLabel(subtitle);
        subtitleLabel->setWordWrap(true);
        get999999Style(13).applyTo(subtitleLabel);
        texts->addWidget(subtitleLabel);
        row->addLayout(texts, 1);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *) override { m_onTap(); }

private:
    std::function<void()> m_onTap;
};

MyButton::Style narrowStyle()
{
    MyButton::Style style = MyButton::filled(16);
    style.padding = {6, 0, 6, 0};
    return style;
}

} // namespace

// The base gets an empty text because bindTexts supplies it below. The press handler captures
// this, which is fine as it runs only on a later press.
CreateSyncButton::CreateSyncButton(QWidget *parent)
    : MyButton(QString(), [this] { showPopup(); }, narrowStyle(), parent)
{
    setObjectName(QStringLiteral("syncCreate"));
    setIcon(assetIcon(u"sync/icon_sync_add"_s));
    setIconSize({20, 20});
    // The size does not follow the text, so a translation of the label has to fit these bounds.
    setFixedSize(132, 45);
    bindTexts(this, [this] { setText(t().mine().createNewSync()); });
}

void CreateSyncButton::showPopup()
{
    // The popup is created only when a host is found to take it.
    if (DialogHost *host = DialogHost::of(this))
        host->showAttached(this, new DialogCreateSyncWidget, {.tag = kPopupTag});
}

DialogCreateSyncWidget::DialogCreateSyncWidget(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("syncCreatePopup"));
    const bool chinese = nas::i18n::LocaleRuntime::instance().currentLocale() == nas::i18n::AppLocale::zhCn;
    // The margins of 20 above and below leave 110 for the entries in Chinese and 160 otherwise,
    // less the border. The language is read once, which suffices because each opening builds a new
    // popup.
    setFixedSize(369, chinese ? 150 : 200);
    setStyleSheet(QStringLiteral("#syncCreatePopup{background:white;border:1px solid #E4E7ED;border-radius:8px;}"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    column->addWidget(new CreateSyncEntry(u"sync/icon_dialog_create_sync"_s, t().mine().standardFolder(),
                                          t().mine().suitableSyncingYourOwnDevices(), [] {
                                              dismissDialog(CreateSyncButton::kPopupTag);
                                              // The returned task is dropped on purpose: a QCoro
                                              // task starts at once and runs on without its
                                              // handle. The lambda captures nothing, so the flow
                                              // does not depend on the popup that was just
                                              // dismissed.
                                              fileSyncSend();
                                          }));
    column->addWidget(new CreateSyncEntry(u"sync/icon_dialog_sync_link"_s, t().mine().connectionKeyOrLink(),
                                          t().mine().cannotChangeAccessPermissions(), [] {
                                              dismissDialog(CreateSyncButton::kPopupTag);
                                              DialogPasteKeyWidget::show();
                                          }));
    // Spare height collects below the entries, which keeps them at the top.
    column->addStretch(1);
}
