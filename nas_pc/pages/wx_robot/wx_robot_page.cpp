/*
 * Builds the chat robot's page and keeps its widgets in step with the view model. The constructor
 * puts the model and the map service into the Locator, lays out the header, the selection row and
 * a stack of views, then connects the model's observables. A change of data runs syncCards, which
 * appends or rebuilds cards and then calls showState and syncSelection; clicks, pulls and bus
 * events go the other way, into the model's calls. Nothing is loaded until the first show, and the
 * destructor releases what the constructor registered.
 */
#include "nas_pc/pages/wx_robot/wx_robot_page.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/router/locator.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widget/back_arrow_button.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/spinner.h"
#include "nas_core/widget/top_header_widget.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/file_events.h"
#include "nas_pc/pages/wx_robot/wx_robot_function_widget.h"
#include "nas_pc/pages/wx_robot/wx_robot_images.h"
#include "nas_pc/pages/wx_robot/wx_robot_item_widget.h"
#include "nas_pc/pages/wx_robot/wx_robot_sdk.h"
#include "nas_sdk/notification/notification.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

using nas_file_manager::i18n::t;

namespace {

constexpr int kGap = 10;

template<class T>
T *registered(std::unique_ptr<T> fresh)
{
    // The Locator takes the object over; the page keeps the plain pointer that put returns and
    // must give it back through release.
    return Locator::instance().put(std::move(fresh));
}

QLabel *robotLabel(const QString &text, const TextStyle &style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // A QLabel guesses the format by default, so text that looks like HTML would be rendered as
    // markup.
    label->setTextFormat(Qt::PlainText);
    style.applyTo(label);
    return label;
}

} // namespace

WxRobotPage::WxRobotPage(QWidget *parent)
    : QWidget(parent)
    , m_model(registered(std::make_unique<WxRobotViewModel>()))
    , m_sdk(registered(std::make_unique<WxRobotSdk>()))
{
    loadWxRobotImages();
    setObjectName(QStringLiteral("wxRobotPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#wxRobotPage{background:white;}"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *title = new QWidget(this);
    auto *titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->addWidget(new BackArrowButton(title));
    titleRow->addSpacing(50);
    m_actionBar = new WxRobotFunctionWidget(*m_model, title);
    titleRow->addWidget(m_actionBar);
    titleRow->addStretch();
    column->addWidget(new TopHeaderWidget({.title = title}, this));

    auto *body = new QVBoxLayout;
    body->setContentsMargins(30, 20, 30, 0);
    body->setSpacing(12);
    auto *locationRow = new QHBoxLayout;
    QLabel *location = robotLabel(QString(), getBlackStyle(16, 700), this);
    QLabel *robot = robotLabel(QString(), get999999Style(16), this);
    locationRow->addWidget(location);
    locationRow->addWidget(robot);
    locationRow->addStretch();
    m_selectionLabel = robotLabel(QString(), getBlackStyle(14), this);
    locationRow->addWidget(m_selectionLabel);
    m_selectAll = new QCheckBox(this);
    m_selectAll->setTristate(true);
    m_selectAll->setCursor(Qt::PointingHandCursor);
    // clicked comes from a click alone, not from setCheckState, so syncSelection can set the box
    // without toggling the model again.
    connect(m_selectAll, &QCheckBox::clicked, this, [this] { m_model->toggleAll(); });
    locationRow->addWidget(m_selectAll);
    body->addLayout(locationRow);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color:#EEEEEE;"));
    body->addWidget(divider);

    // showState picks a view by its index, so the order of addWidget counts: 0 spinner, 1 empty
    // view, 2 grid.
    m_states = new QStackedWidget(this);
    auto *loading = new QWidget(m_states);
    auto *loadingColumn = new QVBoxLayout(loading);
    loadingColumn->addWidget(new Spinner(36, QColor(0x48, 0x87, 0xF8), loading), 0, Qt::AlignCenter);
    m_states->addWidget(loading);
    auto *empty = new QWidget(m_states);
    auto *emptyColumn = new QVBoxLayout(empty);
    QLabel *emptyText = robotLabel(QString(), get999999Style(15), empty);
    emptyColumn->addWidget(emptyText, 0, Qt::AlignCenter);
    empty->installEventFilter(this);
    m_states->addWidget(empty);

    m_scroll = new QScrollArea(m_states);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *content = new QWidget;
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, kGap);
    m_grid = new QWidget(content);
    auto *gridRow = new QHBoxLayout(m_grid);
    gridRow->setContentsMargins(0, 0, 0, 0);
    gridRow->setSpacing(kGap);
    for (int i = 0; i < kColumns; ++i) {
        auto *cardColumn = new QVBoxLayout;
        cardColumn->setSpacing(kGap);
        // The trailing stretch packs the cards at the top; addCard relies on it being the last
        // item of the column.
        cardColumn->addStretch();
        gridRow->addLayout(cardColumn, 1);
        m_columns.append(cardColumn);
    }
    contentColumn->addWidget(m_grid);
    m_footer = robotLabel(QString(), get999999Style(13), content);
    m_footer->setAlignment(Qt::AlignCenter);
    contentColumn->addWidget(m_footer);
    contentColumn->addStretch();
    m_scroll->setWidget(content);
    m_scroll->viewport()->installEventFilter(this);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &WxRobotPage::loadMoreAtEnd);
    connect(&m_pull, &PullGesture::fired, this, [this](PullGesture::Edge edge) {
        if (edge == PullGesture::Edge::top)
            m_model->refresh();
        else
            loadMoreAtEnd();
    });
    m_states->addWidget(m_scroll);
    body->addWidget(m_states, 1);
    column->addLayout(body, 1);

    connect(&m_model->data, &ObservableSignals::changed, this, &WxRobotPage::syncCards);
    connect(&m_model->loaded, &ObservableSignals::changed, this, &WxRobotPage::showState);
    connect(&m_model->selectedL, &ObservableSignals::changed, this, &WxRobotPage::syncSelection);
    const auto showFooter = [this] {
        m_footer->setText(m_model->footer() == WxRobotViewModel::Footer::noMore ? t().task().noMoreForNow()
                                                                                : QString());
    };
    connect(&m_model->footer, &ObservableSignals::changed, this, showFooter);
    connect(m_model, &WxRobotViewModel::textRequested, this,
            [this](const WxMessage &message) { showTextDialog(message->data().content(), this); });
    // The labels made with an empty text get it here. The footer and the selection label depend on
    // the model as well as the language, so their own functions fill them.
    bindTexts(this, [this, location, robot, emptyText, showFooter] {
        location->setText(t().mine().currentLocation());
        robot->setText(t().main().wechatRobot());
        emptyText->setText(t().lately().noDataAvailable());
        showFooter();
        syncSelection();
    });
    showState();
}

WxRobotPage::~WxRobotPage()
{
    // The subscriptions go first, so no bus event can call the model while it is being released.
    m_subscriptions.clear();
    Locator::instance().release(m_model);
    Locator::instance().release(m_sdk);
}

void WxRobotPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Non-empty subscriptions mean the page has been shown before: hiding and showing it again
    // neither subscribes twice nor reloads.
    if (!m_subscriptions.empty())
        return;
    const auto reload = [model = QPointer<WxRobotViewModel>(m_model)](const BusEvent &event) {
        // The handler is registered for the base type and so filters by dynamic_cast: a message
        // refresh, a removed file or a moved file reloads the first page, other events pass.
        const bool ours = dynamic_cast<const RefreshWxRobotEvent *>(&event) || dynamic_cast<const FileRemoveEvent *>(&event) ||
                          dynamic_cast<const FileMoveEvent *>(&event);
        if (model && ours)
            model->loadData(0);
    };
    m_subscriptions.push_back(NasEventBus::on<BusEvent>(reload));
    m_model->refresh();
}

QWidget *WxRobotPage::currentState() const
{
    return m_states->currentWidget();
}

void WxRobotPage::showState()
{
    // During the first refresh data changes before loaded does. An empty first page therefore
    // keeps the spinner until loaded turns true and then gives way to the empty view, while a page
    // with messages shows the grid at once.
    if (!m_model->loaded())
        m_states->setCurrentIndex(m_model->data().isEmpty() ? 0 : 2);
    else
        m_states->setCurrentIndex(m_model->data().isEmpty() ? 1 : 2);
}

void WxRobotPage::addCard(const WxMessage &message, int index)
{
    const Locator::Scope scope(Locator::instance(), m_route);
    auto *card = new WxRobotItemWidget(message, index, *m_model, *m_sdk, m_grid);
    // The shortest column takes the next card.
    QVBoxLayout *target = m_columns.first();
    int lowest = std::numeric_limits<int>::max();
    for (QVBoxLayout *cardColumn : m_columns) {
        // A column's height is the sum of its cards' size hints, each with a gap; the stretch has
        // no widget and adds nothing. With sums of 110, 0, 0 and 0 the second column wins, as the
        // strict comparison leaves a tie to the leftmost.
        int height = 0;
        for (int i = 0; i < cardColumn->count(); ++i) {
            if (QWidget *widget = cardColumn->itemAt(i)->widget())
                height += widget->sizeHint().height() + kGap;
        }
        if (height < lowest) {
            lowest = height;
            target = cardColumn;
        }
    }
    target->insertWidget(target->count() - 1, card);
    m_cards.append(card);
}

void WxRobotPage::syncCards()
{
    const QList<WxMessage> &messages = m_model->data();
    // Loading more appends: the cards shown stay.
    const bool appended = messages.size() >= m_shown.size() && messages.mid(0, m_shown.size()) == m_shown;
    // Messages compare by pointer. Going from 30 to 60 with the first 30 unchanged creates only
    // cards 30 to 59; a reload makes new pointers and a removal shortens the list, so both rebuild
    // the whole grid.
    if (!appended) {
        // deleteLater, since a change of the list may come from a call made by one of these cards,
        // which must live until it returns.
        for (WxRobotItemWidget *card : std::as_const(m_cards))
            card->deleteLater();
        m_cards.clear();
        m_shown.clear();
    }
    for (qsizetype i = m_shown.size(); i < messages.size(); ++i)
        addCard(messages[i], int(i));
    m_shown = messages;
    showState();
    // The same selection can mean another box state: 30 of 30 is ticked, 30 of 60 after an
    // appended page is mixed.
    syncSelection();
}

void WxRobotPage::syncSelection()
{
    const qsizetype selected = m_model->selectedL().size();
    m_selectionLabel->setText(selected == 0 ? t().main().selectAll() : t().file().selectedItem(int(selected)));
    switch (m_model->checkState()) {
    case WxRobotViewModel::CheckState::empty: m_selectAll->setCheckState(Qt::Unchecked); break;
    case WxRobotViewModel::CheckState::mixed: m_selectAll->setCheckState(Qt::PartiallyChecked); break;
    case WxRobotViewModel::CheckState::ticked: m_selectAll->setCheckState(Qt::Checked); break;
    }
}

void WxRobotPage::loadMoreAtEnd()
{
    QScrollBar *bar = m_scroll->verticalScrollBar();
    if (m_loadingMore || bar->value() < bar->maximum() || m_model->footer() == WxRobotViewModel::Footer::noMore ||
        m_model->data().isEmpty())
        return;
    // Until the reply m_page stays the same, so a second loadMore would ask for the same page and
    // append it twice; the flag lets one run at a time.
    m_loadingMore = true;
    // The page is passed as a parameter, which lives in the coroutine's frame, rather than
    // captured by a lambda that is gone after this statement. The QPointer is checked again after
    // the wait because the page may have been destroyed.
    [](QPointer<WxRobotPage> self) -> QCoro::Task<> {
        co_await self->m_model->loadMore();
        if (self)
            self->m_loadingMore = false;
    }(this);
}

bool WxRobotPage::eventFilter(QObject *watched, QEvent *event)
{
    // The lists' pull: down past the top refreshes, on the empty view too;
    // up past the end of the grid loads more.
    if (event->type() == QEvent::Wheel) {
        const QScrollBar *bar = m_scroll->verticalScrollBar();
        const bool grid = watched == m_scroll->viewport();
        // The viewport's filter runs before the scroll area sees the wheel, so returning true
        // keeps a step the gesture took from also scrolling the grid. The empty view counts as
        // being at its top but not at its end: it can refresh but not load more.
        if (m_pull.take(*static_cast<QWheelEvent *>(event), !grid || bar->value() == bar->minimum(),
                        grid && bar->value() == bar->maximum())) {
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void WxRobotPage::showTextDialog(const QString &content, QWidget *context)
{
    // Without a host for the context no dialog appears; the check comes before the card is made,
    // so no card is left without an owner.
    DialogHost *host = DialogHost::of(context);
    if (!host)
        return;
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("wxRecord"));
    card->setFixedSize(400, 350);
    card->setStyleSheet(QStringLiteral("#wxRecord{background:white;border-radius:12px;}"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(12, 12, 12, 15);
    column->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->addWidget(robotLabel(t().mine().record(), getBlackStyle(15), card), 1);
    auto *close = new QToolButton(card);
    close->setIcon(assetIcon(QStringLiteral("login/icon_close_forgot_pwd")));
    close->setIconSize({22, 22});
    close->setAutoRaise(true);
    header->addWidget(close);
    column->addLayout(header);
    column->addSpacing(30);
    auto *text = new QPlainTextEdit(content, card);
    text->setReadOnly(true);
    text->setStyleSheet(QStringLiteral("QPlainTextEdit{border:1px solid #DDDDDD;border-radius:4px;padding:6px;font-size:15px;}"));
    column->addWidget(text, 1);
    const QString tag = QStringLiteral("wxRecord");
    QObject::connect(close, &QToolButton::clicked, card, [host, tag] { host->dismiss(tag); });
    host->show(card, {.tag = tag, .keepSingle = true});
}
