/*
 * Builds the header and the result list around one controller and ties the search box to it.
 * Typing stores the keyword, Enter submits it, and the clear button asks the controller to forget
 * the search. The controller's cleared signal then empties the box, so the button and a folder
 * opened from a hit end in the same handler. File events on the bus list the loaded pages again.
 */
#include "nas_pc/pages/search/search_page.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/router/locator.h"
#include "nas_core/widget/back_arrow_button.h"
#include "nas_core/widget/form_keys.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/min_size.h"
#include "nas_core/widget/top_header_widget.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/file_events.h"
#include "nas_pc/pages/file/file_images.h"
#include "nas_pc/pages/search/search_child_page.h"
#include "nas_pc/pages/search/search_function_widget.h"
#include "nas_pc/pages/search/search_sdk.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using nas_file_manager::i18n::t;

constexpr int kBoxWidth = 300;
constexpr int kBoxHeight = 38;

} // namespace

// The controller belongs to the locator and not to the page, so it may already hold a keyword and
// hits when the page is built.
SearchPage::SearchPage(QWidget *parent)
    : QWidget(parent)
    , m_search(SearchSdk::put(Locator::instance()))
{
    loadFileImages();
    setObjectName(QStringLiteral("searchPage"));
    // A QWidget subclass paints a style sheet background only with this attribute; the name
    // selector keeps the white from reaching the child widgets.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#searchPage{background:white;}"));

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("searchPageContent"));
    content->setAttribute(Qt::WA_StyledBackground);
    content->setStyleSheet(QStringLiteral("#searchPageContent{background:white;}"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 16, 24, 0);
    column->setSpacing(0);

    auto *lead = new QWidget;
    auto *leadRow = new QHBoxLayout(lead);
    leadRow->setContentsMargins(0, 0, 0, 0);
    leadRow->setSpacing(0);
    leadRow->addWidget(new BackArrowButton(lead));
    leadRow->addSpacing(20);
    // The box's handlers use m_results, which is created further down. That works because they run
    // on later signals only: the setText() that fills the box does not emit textEdited.
    leadRow->addWidget(newSearchBox());
    m_toolbar = new SearchFunctionWidget(m_search);
    leadRow->addWidget(m_toolbar);
    leadRow->addStretch(1);
    column->addWidget(new TopHeaderWidget({.title = lead}));
    column->addSpacing(26);
    m_results = new SearchChildPage(m_search);
    column->addWidget(m_results, 1);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new MinSize(content, kMinWidth));

    // reloadAll() asks for as many pages as were loaded and leaves the ticks alone, so an event
    // does not throw the list back to its first page as a new search would.
    const auto reload = [this](const BusEvent &) { m_search.reloadAll(); };
    m_subscriptions.push_back(NasEventBus::on<FileMoveEvent>(reload));
    m_subscriptions.push_back(NasEventBus::on<FileRemoveEvent>(reload));
    m_subscriptions.push_back(NasEventBus::on<FileCopyEvent>(reload));
    m_subscriptions.push_back(NasEventBus::on<FolderCreateEvent>(reload));
    // The search box takes the keys as soon as the page shows.
    focusFirstField(this);
}

SearchPage::~SearchPage()
{
    // The reload handler captures `this`, so the subscriptions go first, while the page is still
    // whole.
    m_subscriptions.clear();
}

QWidget *SearchPage::newSearchBox()
{
    auto *frame = new QWidget;
    frame->setObjectName(QStringLiteral("searchBoxFrame"));
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setFixedSize(kBoxWidth, kBoxHeight);
    // The radius is half of kBoxHeight (38 / 2 = 19), which makes the ends round; the two change
    // together.
    frame->setStyleSheet(QStringLiteral("#searchBoxFrame{background:#F5F6F8;border-radius:19px;}"));
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(14, 0, 10, 0);
    row->setSpacing(8);
    row->addWidget(new LoadAssetImage(QStringLiteral("file/icon_search_file"), 18, 18));
    m_box = new QLineEdit;
    m_box->setObjectName(QStringLiteral("searchBox"));
    m_box->setFrame(false);
    m_box->setStyleSheet(QStringLiteral("#searchBox{background:transparent;border:none;font-size:14px;}"));
    row->addWidget(m_box, 1);
    m_clear = new QToolButton;
    m_clear->setObjectName(QStringLiteral("searchClear"));
    m_clear->setText(QStringLiteral("×"));
    m_clear->setAutoRaise(true);
    m_clear->setCursor(Qt::PointingHandCursor);
    m_clear->setStyleSheet(QStringLiteral("#searchClear{border:none;font-size:18px;color:#909399;}"));
    row->addWidget(m_clear);

    // Takes over the keyword the controller still holds, and the clear button shows only if there
    // is text to clear.
    m_box->setText(m_search.keyword);
    m_clear->setVisible(!m_box->text().isEmpty());
    // textEdited reports typing only, not setText() or clear(), so emptying the box in the cleared
    // handler does not come back here as an edit.
    connect(m_box, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_search.setKeyword(text);
        m_clear->setVisible(!text.isEmpty());
        m_results->showState();
    });
    connect(m_box, &QLineEdit::returnPressed, this, [this] { m_search.submit(m_box->text()); });
    // The button leaves the widgets alone; they change when the controller emits cleared.
    connect(m_clear, &QToolButton::clicked, &m_search, &SearchSdk::clearSearch);
    // The box, the keyword and the hits go together, also when a hit opened a folder.
    connect(&m_search, &SearchSdk::cleared, this, [this] {
        m_box->clear();
        m_clear->hide();
        m_results->showState();
    });
    bindTexts(m_box, [this] {
        m_box->setPlaceholderText(t().mine().enterSearch());
        m_clear->setAccessibleName(t().common().clear());
    });
    return frame;
}
