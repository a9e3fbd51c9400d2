/*
 * Builds the side menu and keeps its rows in step with the selected index, the collapse state, the
 * texts, the feature switches and the running transfers. A tap goes out through the callback
 * alone; the highlight moves once setCurrentIndex is called. Index changes, collapsing and text
 * updates meet in rebuild, which pushes the whole state to the rows and the foot. Which rows exist
 * on screen is decided apart from that in updateVisibility, and the task row's spinner in
 * watchTransfers.
 */
#include "nas_pc/home/side_menu.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/router/locator.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/home/home_sdk.h"
#include "nas_pc/home/side_item.h"
#include "nas_pc/home/side_trailing.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/struct/strategy_model.h"
#include "nas_task/src/task_file_opt_sdk.h"
#include "nas_task/src/task_sdk.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

using nas_file_manager::i18n::t;

// The entries in menu order; their numbers are their places here.
std::vector<SideMenuItem> menuItems()
{
    // The closure keeps a pointer to the text getter, not the text, so a later title() call
    // follows a language change.
    const auto item = [](const char *icon, QString (nas_file_manager::i18n::TranslationsMenu::*title)() const) {
        return SideMenuItem{QString::fromLatin1(icon), [title] { return (t().menu().*title)(); }};
    };
    using Menu = nas_file_manager::i18n::TranslationsMenu;
    // Moving a line renumbers the rows after it, so the entry constants in the header and
    // separatorBefore must change with it. The download line is the seventh, so its tap reports 6,
    // which is also Home::kDownloadSection.
    return {
        item("home/icon_home_lately", &Menu::recent),
        item("home/icon_home_quickly", &Menu::shortcut),
        item("home/icon_home_file", &Menu::file),
        item("home/icon_home_photo", &Menu::photo),
        item("home/icon_home_share", &Menu::share),
        item("home/icon_home_poster", &Menu::poster),
        item("home/icon_home_download", &Menu::offlineDownload),
        item("home/icon_baidu_cloud", &Menu::cloud),
        item("home/icon_home_sync", &Menu::sync),
        item("home/icon_home_recycling", &Menu::recycle),
        item("home/icon_home_task", &Menu::task),
    };
}

// Splits the rows into the groups 0-1, 2-4, 5-9 and 10. The rows that updateVisibility can hide, 7
// and 8, share a group with others, so two lines never end up next to each other.
bool separatorBefore(int entry)
{
    return entry == 2 || entry == 5 || entry == 10;
}

QFrame *newSeparator(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background:#E4E7ED;margin:0 16px;"));
    return line;
}

} // namespace

// The rows and the foot are built before the watches are connected, because updateVisibility,
// watchTransfers and the text binding at the end reach straight into them.
SideMenu::SideMenu(const UserRepository &session, HomeSdk &homeSdk, int currentIndex, std::function<void(int)> onTap,
                   QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_homeSdk(homeSdk)
    , m_strategy(Locator::instance().find<StrategyModel>())
    , m_currentIndex(currentIndex)
{
    setObjectName(QStringLiteral("sideMenu"));
    // A plain QWidget subclass does not paint a style sheet background without this attribute. The
    // id selector keeps the colour from spreading to the child widgets.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#sideMenu{background:#F5F7FA;}"));
    setFixedWidth(m_menuWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_leading = new QWidget(this);
    auto *leading = new QHBoxLayout(m_leading);
    leading->setContentsMargins(20, 20, 12, 16);
    leading->setSpacing(8);
    auto *logoSquare = new QWidget(m_leading);
    logoSquare->setObjectName(QStringLiteral("logoSquare"));
    logoSquare->setAttribute(Qt::WA_StyledBackground);
    logoSquare->setStyleSheet(QStringLiteral("#logoSquare{background:white;border-radius:8px;}"));
    logoSquare->setFixedSize(36, 36);
    auto *logoLayout = new QHBoxLayout(logoSquare);
    logoLayout->setContentsMargins(4, 4, 4, 4);
    logoLayout->addWidget(new LoadAssetImage(QStringLiteral("menu/icon_pom_sek"), 28, 28, ImageFormat::png, {}, logoSquare));
    leading->addWidget(logoSquare);
    m_productName = new QLabel(m_leading);
    m_productName->setStyleSheet(QStringLiteral("color:#2B2929;font-size:20px;font-weight:500;"));
    leading->addWidget(m_productName, 1);
    column->addWidget(m_leading);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral(
        "QScrollArea,#sideEntries{background:transparent;}"
        "QScrollBar:vertical{width:6px;background:transparent;margin:0;}"
        "QScrollBar::handle:vertical{background:#D5D8DE;border-radius:3px;min-height:24px;}"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0;}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:transparent;}"));
    auto *list = new QWidget(scroll);
    list->setObjectName(QStringLiteral("sideEntries"));
    auto *entries = new QVBoxLayout(list);
    entries->setContentsMargins(0, 4, 0, 4);
    entries->setSpacing(0);
    const std::vector<SideMenuItem> items = menuItems();
    for (int i = 0; i < int(items.size()); ++i) {
        if (separatorBefore(i))
            entries->addWidget(newSeparator(list));
        auto *entry = new SideItem(items[std::size_t(i)], [onTap, i] { onTap(i); }, list);
        m_entries.push_back(entry);
        entries->addWidget(entry);
    }
    // Takes up the spare height, so the rows stay together at the top of a tall window.
    entries->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);

    m_trailing = new SideTrailing(session, this);
    column->addWidget(m_trailing);

    m_widthAnimation = new QVariantAnimation(this);
    m_widthAnimation->setDuration(200);
    connect(m_widthAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &width) { setFixedWidth(width.toInt()); });
    // Qt emits finished only when the run reaches its end, not when stop() cuts it short, so a
    // toggle in mid-run does not bring the texts back early.
    connect(m_widthAnimation, &QVariantAnimation::finished, this, [this] {
        m_showText = true;
        rebuild();
    });

    // The strategy model may be absent from the locator; then there is nothing to watch and
    // updateVisibility treats both switches as on.
    if (m_strategy) {
        const auto watch = [this] { updateVisibility(); };
        m_switchWatches.push_back(m_strategy->isVerySyncEnable.addNotifier(watch));
        m_switchWatches.push_back(m_strategy->isPanCloud.addNotifier(watch));
    }
    connect(&session, &UserRepository::userInfoChanged, this, &SideMenu::updateVisibility);
    updateVisibility();
    watchTransfers();
    bindTexts(this, [this] {
        m_productName->setText(t().channel().pomSek());
        for (SideItem *entry : m_entries)
            entry->retranslate();
        rebuild();
    });
}

// Does not call the tap callback, so a tap handler can call it without looping. An index outside
// the list leaves no row highlighted.
void SideMenu::setCurrentIndex(int index)
{
    m_currentIndex = index;
    rebuild();
}

// The target is compared with m_menuWidth, which already holds the end state of a running
// animation, while the new run starts at the width on screen. A second toggle during a collapse,
// at 150 for example, therefore grows from 150 back to 240 without a jump.
void SideMenu::toggleCollapsed()
{
    const int target = m_menuWidth == kExpandedWidth ? kCollapsedWidth : kExpandedWidth;
    m_widthAnimation->stop();
    m_widthAnimation->setStartValue(width());
    m_widthAnimation->setEndValue(target);
    m_menuWidth = target;
    m_showText = false;
    // Runs after m_menuWidth and m_showText are set, since it reads both, and before the start, so
    // the texts are gone when the width begins to move.
    rebuild();
    m_widthAnimation->start();
}

// Hands the state to every row, not just the two affected, so the old highlight clears itself. It
// also publishes the index through HomeSdk, which other pages read.
void SideMenu::rebuild()
{
    m_homeSdk.index = m_currentIndex;
    const bool collapsed = isCollapsed();
    for (int i = 0; i < int(m_entries.size()); ++i)
        m_entries[std::size_t(i)]->setState(i == m_currentIndex, collapsed, m_showText);
    m_productName->setVisible(!collapsed && m_showText);
    m_leading->layout()->setContentsMargins(collapsed ? QMargins(0, 20, 0, 16) : QMargins(20, 20, 12, 16));
    m_leading->layout()->setAlignment(collapsed ? Qt::AlignHCenter : Qt::AlignLeft);
    m_trailing->setState(collapsed, m_showText);
}

// The task entry spins while the user has unfinished transfers or the device
// runs file operations.
void SideMenu::watchTransfers()
{
    auto *transfers = Locator::instance().find<TaskSdk>();
    auto *fileOperations = Locator::instance().find<TaskFileOptSdk>();
    const auto refresh = [this, transfers, fileOperations] {
        entry(kTaskEntry)->setBusy((transfers && transfers->running())
                                   || (fileOperations && !fileOperations->operations().isEmpty()));
    };
    if (transfers)
        connect(&transfers->running, &ObservableSignals::changed, this, refresh);
    if (fileOperations)
        connect(&fileOperations->operations, &ObservableSignals::changed, this, refresh);
    // The signals report changes only, so work already under way when the menu is built shows
    // through this first call. A controller missing from the locator counts as idle.
    refresh();
}

// The sync row needs its switch on and is also hidden on one device model whatever the switch
// says. A hidden row keeps its place in m_entries, so the numbers of the others stay valid.
void SideMenu::updateVisibility()
{
    const bool syncOn = !m_strategy || m_strategy->isVerySyncEnable.value();
    const bool cloudOn = !m_strategy || m_strategy->isPanCloud.value();
    m_entries[kSyncEntry]->setVisible(syncOn && m_session.nasModel() != u"Orvin 1 PRO");
    m_entries[kCloudEntry]->setVisible(cloudOn);
}
