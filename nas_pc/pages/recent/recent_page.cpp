/*
 * Puts the view model and RecentSdk into the global locator, builds the button row and the list
 * around them, and takes both out again on destruction. The buttons call RecentSdk, the list reads
 * both objects, and the list's state wrapper follows the view model. Nothing is requested from the
 * device until the page is shown or refreshOnce() is called.
 */
#include "nas_pc/pages/recent/recent_page.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/refresh/refresh_list.h"
#include "nas_core/router/locator.h"
#include "nas_core/widget/hover_fill_button.h"
#include "nas_core/widget/list_states.h"
#include "nas_core/widget/top_header_widget.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/recent/recent_images.h"
#include "nas_pc/pages/recent/recent_list.h"
#include "nas_pc/pages/recent/recent_sdk.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

using nas_file_manager::i18n::t;

} // namespace

Recent::Recent(QWidget *parent)
    : QWidget(parent)
    , m_model(Locator::instance().put(std::make_unique<RecentViewModel>()))
{
    loadRecentImages();
    // Holds a reference to the model, which therefore has to exist first.
    m_sdk = Locator::instance().put(std::make_unique<RecentSdk>(*m_model));
    setObjectName(QStringLiteral("recentPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *buttons = new QWidget;
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    RecentSdk *sdk = m_sdk;
    // The button has no text yet; bindTexts() below sets it.
    auto *clear = new HoverFillButton({}, HoverFillButton::light(), [sdk] { sdk->clearTicked(); });
    clear->setObjectName(QStringLiteral("recentClear"));
    clear->setFixedHeight(40);
    clear->setMinimumWidth(65);
    auto *clearAll = new HoverFillButton({}, HoverFillButton::light(), [sdk] { sdk->clearAll(); });
    clearAll->setObjectName(QStringLiteral("recentClearAll"));
    clearAll->setFixedHeight(40);
    clearAll->setMinimumWidth(150);
    row->addWidget(clear);
    row->addWidget(clearAll);
    row->addStretch(1);
    // The header keeps the pages' margins off the window's edges.
    column->addWidget(new TopHeaderWidget({.title = buttons, .padding = QMargins(24, 16, 24, 0)}));
    column->addSpacing(27);

    m_list = new RecentList(*m_model, *m_sdk);
    // The list sits inside the refresh wrapper, which sits inside the states; the last argument
    // lets the states start a refresh.
    m_states = new ListStates(new RefreshList(m_list, m_model->refresh),
                              {QStringLiteral("recent/photo_no_num"), {300, 300},
                               [] { return t().mine().noLatestBrowsingHistory(); }},
                              [this] { m_model->refresh.refresh(); });
    column->addWidget(m_states, 1);
    followPagedList(m_states, *m_model);
    bindTexts(this, [this, clear, clearAll] {
        clear->setText(t().common().clear());
        clearAll->setText(t().common().clearAllHistory());
        // The rows translate their texts while painting, so a repaint is enough to change their
        // language.
        m_list->viewport()->update();
    });
}

Recent::~Recent()
{
    // The views read the controllers to the end: they go first.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    // Released before the model it refers to.
    Locator::instance().release(m_sdk);
    Locator::instance().release(m_model);
}

void Recent::refreshOnce()
{
    if (m_refreshed)
        return;
    // Set before the refresh, so that showing the page again does not start another.
    m_refreshed = true;
    m_model->refresh.refresh();
}

void Recent::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refreshOnce();
}
