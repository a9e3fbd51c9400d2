/*
 * Walks the device's folders one level at a time and requests the scrape of the one on show. The
 * place in the tree is kept in the controller's currentPath, which the folder rows and goBack
 * change before getFileList loads the entries. showFolders then rebuilds the rows from fileList
 * and isListing, so both must be set before it runs. The requests are coroutines that can outlast
 * the dialog, hence the guarded pointers taken before each wait.
 */
#include "nas_pc/pages/poster/dialog_add_scrape_widget.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/router/locator.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/error_code.h"
#include "nas_core/widget/elided_label.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/spinner.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/poster/dialog_file_item_widget.h"
#include "nas_pc/pages/poster/poster_background.h"
#include "nas_pc/pages/poster/poster_style.h"
#include "nas_pc/pages/poster/poster_wall_sdk.h"
#include "nas_pc/pages/poster/scrape_folder_rules.h"
#include "nas_sdk/api/fs.h"
#include "nas_sdk/api/movie_wall.h"
#include "nas_sdk/struct/strategy_model.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

namespace {

const QString kTopFolder = QStringLiteral("/");

} // namespace

DialogAddScrapeWidget::DialogAddScrapeWidget(std::function<void()> callback, QWidget *parent)
    : PosterDialogPanel(kTag, parent)
    , m_sdk(PosterWallSdk::put(Locator::instance()))
    , m_sdkAlive(&m_sdk)
    , m_callback(std::move(callback))
{
    auto *back = new QToolButton(this);
    back->setIcon(assetIcon(QStringLiteral("other/icon_back_arrow"), QColor::fromRgba(PosterStyle::kText)));
    back->setIconSize({20, 20});
    back->setAutoRaise(true);
    back->setCursor(Qt::PointingHandCursor);
    back->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;padding:2px;}"));
    m_back = back;
    titleRow()->insertWidget(0, m_back);
    connect(m_back, &QToolButton::clicked, this, &DialogAddScrapeWidget::goBack);
    connect(this, &PosterDialogPanel::closeTapped, this, [this] { closeWith(QVariant(true)); });

    auto *body = new QHBoxLayout;
    body->setSpacing(20);
    // Pages go in as spinner 0, folder list 1 and empty text 2; showFolders selects them by these
    // indexes, so the order of the addWidget calls must stay.
    m_state = new QStackedWidget(this);
    auto *spinner = new QWidget(m_state);
    (new QVBoxLayout(spinner))->addWidget(new Spinner(28, Qt::white, spinner), 0, Qt::AlignCenter);
    m_state->addWidget(spinner);
    auto *scroll = posterScrollArea(m_state);
    auto *list = new QWidget(scroll);
    m_folders = new QVBoxLayout(list);
    m_folders->setContentsMargins(0, 0, 8, 0);
    m_folders->setSpacing(8);
    // The stretch takes the spare height, which keeps a few rows at the top; showFolders adds it
    // again after each clearing.
    m_folders->addStretch();
    scroll->setWidget(list);
    m_state->addWidget(scroll);
    auto *empty = new QLabel(m_state);
    empty->setAlignment(Qt::AlignCenter);
    empty->setStyleSheet(QStringLiteral("color:rgba(255,255,255,179);font-size:14px;"));
    m_state->addWidget(empty);
    body->addWidget(m_state, 1);

    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(14);
    m_confirm = posterPillButton(this, {120, 38});
    m_cancel = posterPillButton(this, {120, 38});
    buttons->addWidget(m_confirm);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    body->addLayout(buttons);
    column()->addLayout(body, 1);
    connect(m_confirm, &QPushButton::clicked, this, [this] { addScrape(); });
    connect(m_cancel, &QPushButton::clicked, this, &DialogAddScrapeWidget::closeWithoutResult);

    auto *divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background:rgba(255,255,255,40);"));
    column()->addWidget(divider);
    m_path = new ElidedLabel(this);
    m_path->setTextFormat(Qt::PlainText);
    m_path->setStyleSheet(QStringLiteral("color:rgba(255,255,255,179);font-size:13px;"));
    column()->addWidget(m_path);

    bindTexts(this, [this, empty] {
        title()->setText(t().poster().selectDirForPosters());
        empty->setText(t().poster().noSubdir());
        m_confirm->setText(t().common().confirm());
        m_cancel->setText(t().common().cancel());
        m_back->setToolTip(t().login().back());
        showPath();
    });
    getFileList();
}

DialogAddScrapeWidget::~DialogAddScrapeWidget()
{
    // Goes through the guarded pointer and not m_sdk, as a reference cannot tell whether the
    // controller is gone.
    if (m_sdkAlive)
        m_sdkAlive->currentPath = kTopFolder;
}

QFuture<DialogResult> DialogAddScrapeWidget::show(DialogHost &host, std::function<void()> callback)
{
    auto *dialog = new DialogAddScrapeWidget(std::move(callback));
    const QPointer<DialogAddScrapeWidget> guarded(dialog);
    // Once the dialog is deleted the answer is yes. Before that allowDismiss decides, and may go
    // up a folder as a side effect.
    return host.show(dialog, {.tag = kTag, .keepSingle = true, .onDismissRequest = [guarded] {
                                  return !guarded || guarded->allowDismiss();
                              }});
}

// Loads the entries of currentPath: spinner first, then the request, the filter and the rows. A
// failed reply leaves the list empty and ends on page 2, like a folder without choices.
QCoro::Task<> DialogAddScrapeWidget::getFileList()
{
    const QPointer<DialogAddScrapeWidget> self(this);
    isListing.set(true);
    showFolders();
    auto call = NasFS::fileGet(m_sdk.currentPath, std::nullopt, 0, kListedEntries);
    const auto reply = co_await std::move(call);
    // The dialog may have been closed during the wait, so no member is touched before this check.
    if (!self)
        co_return;
    std::vector<SdkFileItem> shown;
    if (reply.status()) {
        // first() needs a count no larger than the list: 12 entries give min(12, 200) = 12, while
        // 350 would be cut to 200.
        const QList<SdkFileItem> entries = reply.data().first(std::min<qsizetype>(reply.data().size(), kListedEntries));
        std::copy_if(entries.begin(), entries.end(), std::back_inserter(shown), poster::isScrapeFolderChoice);
    }
    fileList = std::move(shown);
    showPath();
    // Must be cleared before showFolders, which would otherwise show the spinner again.
    isListing.set(false);
    showFolders();
}

void DialogAddScrapeWidget::showFolders()
{
    // A folder's own tap may be what rebuilds the list.
    while (QLayoutItem *item = m_folders->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // deleteLater acts only once control is back in the event loop, so the row is hidden
            // at once.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt hands the layout item to the caller; for the stretch, which has no widget, this
        // is all there is to free.
        delete item;
    }
    if (isListing.value()) {
        m_state->setCurrentIndex(0);
        m_folders->addStretch();
        return;
    }
    for (const SdkFileItem &entry : fileList) {
        m_folders->addWidget(new DialogFileItemWidget(m_sdk, entry, [this](const QString &path) {
            m_sdk.currentPath = path;
            getFileList();
        }));
    }
    m_folders->addStretch();
    m_state->setCurrentIndex(fileList.empty() ? 2 : 1);
}

void DialogAddScrapeWidget::showPath()
{
    m_back->setVisible(m_sdk.currentPath != kTopFolder);
    m_path->setText(pathText());
}

QString DialogAddScrapeWidget::pathText() const
{
    if (m_sdk.currentPath == kTopFolder)
        return t().poster().pathRootDir();
    return t().poster().path() + m_sdk.currentPath;
}

void DialogAddScrapeWidget::goBack()
{
    if (m_sdk.currentPath == kTopFolder)
        return;
    m_sdk.currentPath = poster::parentFolderPath(m_sdk.currentPath);
    // Updates the line and the arrow at once; getFileList does so only after the reply.
    showPath();
    getFileList();
}

// From /a/b it takes three requests to close: the first shows /a, the second shows /, and the
// third returns true.
bool DialogAddScrapeWidget::allowDismiss()
{
    if (m_sdk.currentPath == kTopFolder)
        return true;
    goBack();
    return false;
}

// Starts the scrape of the folder on show and closes the dialog after the reply, whether it
// succeeded or not. What is needed after the wait is held in locals, so the callback and the
// refresh of the scrape list can still run when the dialog has gone.
QCoro::Task<> DialogAddScrapeWidget::addScrape()
{
    if (m_sdk.currentPath == kTopFolder) {
        showToast(t().poster().selectDirectory());
        co_return;
    }
    const QPointer<DialogAddScrapeWidget> self(this);
    const QPointer<PosterWallSdk> sdk(&m_sdk);
    const QString language = m_sdk.strategyModel ? m_sdk.strategyModel->movieWallLanguage.value() : QStringLiteral("CN");
    const std::function<void()> callback = m_callback;
    auto call = NasPoster::startScrape(m_sdk.currentPath, QStringLiteral("local"), language);
    const auto reply = co_await std::move(call);
    if (reply.status()) {
        if (callback)
            callback();
        showToast(t().poster().dirAddedSuccessfully());
        if (sdk)
            sdk->getScrapeList();
    } else {
        showToast(nas_core::ErrorExtension::getErrorCode(reply.msg()));
    }
    if (self)
        self->closeWithoutResult();
}

// Ends with nullopt, whereas the close icon ends with true. The path is reset first, so whoever
// handles the result finds the controller at the top folder.
void DialogAddScrapeWidget::closeWithoutResult()
{
    m_sdk.currentPath = kTopFolder;
    closeWith(std::nullopt);
}

// Reads the rows from the layout, so rows taken out but not yet deleted are not counted; the
// stretch has no widget and the cast drops it.
std::vector<DialogFileItemWidget *> DialogAddScrapeWidget::items() const
{
    std::vector<DialogFileItemWidget *> found;
    for (int i = 0; i < m_folders->count(); ++i)
        if (auto *item = qobject_cast<DialogFileItemWidget *>(m_folders->itemAt(i)->widget()))
            found.push_back(item);
    return found;
}

int DialogAddScrapeWidget::shownState() const
{
    return m_state->currentIndex();
}
