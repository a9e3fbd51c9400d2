/*
 * Builds the cloud folder picker as a stack of level widgets in which the last one added is the
 * one shown. Signals of each level drive it: an opened folder is noted in the shared controller
 * and pushed, a back request pops. The function at the end wraps the page in a dialog panel and
 * ties its close request to the dialog host.
 */
#include "nas_pc/pages/poster/poster_mobile_cloud_page.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/locator.h"
#include "nas_pc/pages/poster/poster_dialog_panel.h"
#include "nas_pc/pages/poster/poster_mobile_cloud_child.h"
#include "nas_pc/pages/poster/poster_mobile_cloud_sdk.h"

#include <QStackedWidget>
#include <QVBoxLayout>

PosterMobileCloudPage::PosterMobileCloudPage(const QString &path, QWidget *parent)
    : QWidget(parent)
    , m_sdk(PosterMobileCloudSdk::put(Locator::instance()))
    , m_levels(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("posterMobileCloudPage"));
    // Cleared before the first level is built, so that no level starts with the choice of an
    // earlier picker.
    m_sdk.selectedFsId.set({});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_levels);
    push(path.isEmpty() ? QStringLiteral("/") : path);
}

void PosterMobileCloudPage::push(const QString &fsId)
{
    auto *level = new PosterMobileCloudChildWidget(fsId, m_sdk, m_levels);
    connect(level, &PosterMobileCloudChildWidget::backRequested, this, [this] {
        // With one level left pop() removes nothing and returns false, which turns the back arrow
        // into a request to close.
        if (!pop())
            emit closeRequested();
    });
    connect(level, &PosterMobileCloudChildWidget::folderOpened, this, [this](const SdkPanListData &entry) {
        // The controller gets the folder's name before push() builds the level, so folderTitle()
        // already answers for the new folder.
        m_sdk.openFolder(entry.getString("file_name"), entry.getString("fs_id"));
        push(entry.getString("fs_id"));
    });
    connect(level, &PosterMobileCloudChildWidget::sourceAdded, this, &PosterMobileCloudPage::sourceAdded);
    m_levels->addWidget(level);
    m_levels->setCurrentWidget(level);
}

bool PosterMobileCloudPage::pop()
{
    if (m_levels->count() <= 1)
        return false;
    QWidget *top = m_levels->widget(m_levels->count() - 1);
    m_levels->removeWidget(top);
    // removeWidget() leaves the widget alive. Deletion has to wait for the event loop, because
    // pop() can run inside this level's own backRequested signal.
    top->deleteLater();
    // With three levels the top is index 2; after its removal the count is 2 and index 1 is shown.
    m_levels->setCurrentIndex(m_levels->count() - 1);
    return true;
}

int PosterMobileCloudPage::depth() const
{
    return m_levels->count();
}

PosterMobileCloudChildWidget *PosterMobileCloudPage::currentLevel() const
{
    return qobject_cast<PosterMobileCloudChildWidget *>(m_levels->currentWidget());
}

PosterMobileCloudPage *openPosterMobileCloudPage(const QString &path)
{
    DialogHost *host = DialogHost::instance();
    // Checked before anything is created, so no panel is left without an owner.
    if (!host)
        return nullptr;
    auto *panel = new PosterDialogPanel(PosterMobileCloudPage::kTag, nullptr, PosterDialogPanel::Heading::none);
    auto *page = new PosterMobileCloudPage(path, panel);
    panel->column()->addWidget(page);
    QObject::connect(page, &PosterMobileCloudPage::closeRequested, host,
                     [host] { host->dismiss(PosterMobileCloudPage::kTag); });
    host->show(panel, {.tag = PosterMobileCloudPage::kTag, .keepSingle = true});
    return page;
}
