/*
 * Shows the state of a search in one of three stacked widgets under a fixed column header. The
 * page keeps nothing of the search itself except whether one is running; hits, selection and
 * keyword are read from SearchSdk. Changes of the selection, the results, the loading state or the
 * language all end in showState, which sets the select-all box and picks the widget. The box works
 * the other way, handing clicks to SearchSdk and then showing the result.
 */
#include "nas_pc/pages/search/search_child_page.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/refresh/refresh_controller.h"
#include "nas_core/refresh/refresh_list.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/widget/spinner.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/file_item_delegate.h"
#include "nas_pc/pages/file/file_item_painter.h"
#include "nas_pc/pages/file/file_table.h"
#include "nas_pc/pages/search/search_result_view.h"
#include "nas_pc/pages/search/search_sdk.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

using nas_file_manager::i18n::t;

// The empty line sits this far below the top of the list.
constexpr int kEmptyLineTop = 200;

} // namespace

SearchChildPage::SearchChildPage(SearchSdk &search, QWidget *parent)
    : QWidget(parent)
    , m_search(search)
    , m_view(new SearchResultView(search, this))
    , m_empty(new QLabel)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The header comes first because it creates m_check, which showState uses. For the same reason
    // the bindings stand at the end, when the box and all three stacked widgets exist.
    column->addWidget(newHeaderLine());
    auto *body = new QWidget;
    m_stack = new QStackedLayout(body);
    m_list = new RefreshList(m_view, search.refresh, body);
    m_stack->addWidget(m_list);

    m_emptyBox = new QWidget;
    auto *emptyColumn = new QVBoxLayout(m_emptyBox);
    emptyColumn->setContentsMargins(0, kEmptyLineTop, 0, 0);
    m_empty->setObjectName(QStringLiteral("searchEmptyLine"));
    m_empty->setAlignment(Qt::AlignHCenter);
    get606266Style(15).applyTo(m_empty);
    emptyColumn->addWidget(m_empty);
    emptyColumn->addStretch(1);
    m_stack->addWidget(m_emptyBox);

    m_spinner = new QWidget;
    auto *spinnerColumn = new QVBoxLayout(m_spinner);
    spinnerColumn->setContentsMargins(0, kEmptyLineTop, 0, 0);
    spinnerColumn->addWidget(new Spinner(32, QColor::fromRgb(AppTheme::kPrimary)), 0, Qt::AlignHCenter);
    spinnerColumn->addStretch(1);
    m_stack->addWidget(m_spinner);
    column->addWidget(body, 1);

    search.selection.bind(this, [this](const QStringList &) { showState(); });
    connect(&search.results, &ObservableSignals::changed, this, &SearchChildPage::showState);
    // The flag is kept because showState also runs on changes that do not tell whether a search is
    // still going on.
    connect(&search, &SearchSdk::loadingChanged, this, [this](bool loading) {
        m_loading = loading;
        showState();
    });
    // The empty line is set in showState, so running it again on a language change translates that
    // line too.
    bindTexts(this, [this] { showState(); });
}

QWidget *SearchChildPage::newHeaderLine()
{
    auto *line = new QWidget;
    line->setObjectName(QStringLiteral("searchHeaderLine"));
    line->setAttribute(Qt::WA_StyledBackground);
    line->setFixedHeight(48);
    // The selector names this widget, so the borders do not spread to the check box and labels
    // inside it.
    line->setStyleSheet(QStringLiteral("#searchHeaderLine{border-top:1px solid %1;border-bottom:1px solid %1;}")
                            .arg(FileItemLook::line().name()));
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(14, 0, 0, 0);
    row->setSpacing(0);
    m_check = new QCheckBox;
    m_check->setObjectName(QStringLiteral("searchSelectAll"));
    // The third state stands for a selection that covers some of the hits.
    m_check->setTristate(true);
    m_check->setCursor(Qt::PointingHandCursor);
    // Uses clicked, which setCheckState does not emit, so the update in showState cannot toggle
    // the selection again. A click also moves a three-state box on to its own next state;
    // showState puts it back to what the selection really is.
    connect(m_check, &QCheckBox::clicked, this, [this] {
        m_search.toggleSelectAll();
        showState();
    });
    // The title stands over the rows' names: 14 + 22 + 68 = the rows' 48 + 40 + 16.
    m_check->setFixedWidth(22);
    row->addWidget(m_check);
    row->addSpacing(68);
    auto *name = new QLabel;
    getBlackStyle(14, 700).applyTo(name);
    name->setMinimumWidth(40);
    row->addWidget(name, 1);
    auto *time = newFileColumnTitle(FileItemDelegate::kTimeWidth, Qt::AlignHCenter);
    auto *size = newFileColumnTitle(FileItemDelegate::kSizeWidth, Qt::AlignRight);
    row->addWidget(time);
    row->addWidget(size);
    row->addSpacing(FileItemDelegate::kSizeRightMargin);
    bindTexts(line, [name, time, size] {
        name->setText(t().file().filename());
        time->setText(t().file().lastModifiedTime());
        size->setText(t().file().sortSize());
    });
    return line;
}

QWidget *SearchChildPage::shown() const
{
    return m_stack->currentWidget();
}

// Hits take precedence over loading: a refresh with hits on screen keeps the list in place, and
// the spinner appears only when there is nothing to show. With neither, the keyword decides the
// line: the prompt before anything is searched, otherwise the message that nothing was found.
void SearchChildPage::showState()
{
    m_check->setCheckState(m_search.selectAllState());
    if (!m_search.results.isEmpty()) {
        m_stack->setCurrentWidget(m_list);
        return;
    }
    if (m_loading) {
        m_stack->setCurrentWidget(m_spinner);
        return;
    }
    m_empty->setText(m_search.keyword.isEmpty() ? t().mine().notSearchResult() : t().mine().noResultsFound());
    m_stack->setCurrentWidget(m_emptyBox);
}
