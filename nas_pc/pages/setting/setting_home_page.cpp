/*
 * Lays out the settings window and switches between its pages. One list of entries is split into
 * menu items and page builders that share an index. A tap in the menu comes back to select(),
 * which has page() build the widget if needed, then updates the stored index, the menu's highlight
 * and the stack together. Pages are kept once built, so returning to one finds it as it was left.
 */
#include "nas_pc/pages/setting/setting_home_page.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/router/navigator.h"
#include "nas_core/style/text_styles.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/setting/language_page.h"
#include "nas_pc/pages/setting/setting_images.h"
#include "nas_pc/pages/setting/setting_side_menu.h"
#include "nas_pc/pages/setting/user_control_page.h"
#include "nas_sdk/repository/user_repository.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

namespace {

const QString kBackground = QStringLiteral("#E8ECF8");
constexpr int kTitleHeight = 45;

// The label inside the item and the page are both functions: the label can be read again in
// another language, and the page costs nothing until it is opened.
struct Entry
{
    setting::SideMenuItem item;
    std::function<QWidget *()> page;
};

// Entry i of the menu always shows page i: both come from this one list.
std::vector<Entry> entries(UserRepository &users, const SettingHostedPages &pages)
{
    std::vector<Entry> list{{{QStringLiteral("mine/icon_mine"), [] { return t().mine().myAccount(); }}, pages.account}};
    // These two entries shift the later ones: language is index 3 for an administrator and 1 for
    // other users. Only index 0, the account, is the same for both.
    if (users.isAdminUser()) {
        // The lambda holds a reference and runs when the entry is first opened, so the repository
        // has to outlive the settings page.
        list.push_back({{QStringLiteral("mine/icon_mine_user_control"), [] { return t().mine().userManager(); }},
                        [&users] { return new UserControlPage(users); }});
        list.push_back({{QStringLiteral("mine/icon_mine_device_control"), [] { return t().mine().deviceManagement(); }},
                        pages.deviceManager});
    }
    list.push_back({{QStringLiteral("mine/ic_translate"), [] { return t().mine().language(); }},
                    [] { return new LanguagePage; }});
    list.push_back({{QStringLiteral("mine/icon_mine_share"), [] { return t().mine().SharingServices(); }}, pages.samba});
    list.push_back({{QStringLiteral("mine/ic_setting"), [] { return t().mine().networkSetting(); }},
                    pages.networkSetting});
    return list;
}

QWidget *titleBar(QWidget *parent)
{
    auto *bar = new QWidget(parent);
    bar->setFixedHeight(kTitleHeight);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 12, 0);
    auto *title = new QLabel(bar);
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    // Bold rather than semi-bold: the Chinese face has no semi-bold and would show regular.
    getBlackStyle(16, 700).applyTo(title);
    auto *close = new QToolButton(bar);
    close->setText(QStringLiteral("×"));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;color:black;font-size:18px;}"));
    // The navigator is looked up at the click, when the bar sits in its final window; if none is
    // found, the click does nothing.
    QObject::connect(close, &QToolButton::clicked, bar, [bar] {
        if (Navigator *navigator = Navigator::of(bar))
            navigator->pop();
    });
    // The title stays centred on the window: a spacer as wide as the close icon balances it.
    row->addSpacing(close->sizeHint().width());
    row->addWidget(title, 1);
    row->addWidget(close);
    bindTexts(title, [title, close] {
        title->setText(t().mine().systemSetting());
        close->setAccessibleName(t().common().cancel());
    });
    return bar;
}

} // namespace

SettingHomePage::SettingHomePage(UserRepository &users, SettingHostedPages pages, QWidget *parent)
    : QWidget(parent)
{
    loadSettingImages();
    setObjectName(QStringLiteral("settingHome"));
    // A QWidget subclass does not paint a style sheet background without this attribute. The
    // object name in the selector keeps the colour off the child widgets.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#settingHome{background:%1;}").arg(kBackground));

    std::vector<setting::SideMenuItem> items;
    for (Entry &entry : entries(users, pages)) {
        items.push_back(std::move(entry.item));
        m_builders.push_back(std::move(entry.page));
    }
    // page() indexes this vector without growing it, so it needs one empty slot for each builder
    // before the first selection.
    m_built.assign(m_builders.size(), nullptr);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(titleBar(this));
    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    m_menu = new setting::SideMenu(m_selectedIndex, [this](int index) { select(index); }, std::move(items), this);
    body->addWidget(m_menu);
    m_pages = new QStackedWidget(this);
    body->addWidget(m_pages, 1);
    column->addLayout(body, 1);
    // Has to come last: select() uses both m_menu and m_pages, which have no value before the
    // lines above.
    select(0);
}

QWidget *SettingHomePage::page(int index)
{
    // An index outside the list gives null, which makes select() leave the current page and
    // highlight alone.
    if (index < 0 || index >= int(m_builders.size()))
        return nullptr;
    if (!m_built[index]) {
        // The scope must be open while the builder runs, since a click may come when another owner
        // is current.
        const Locator::Scope scope(Locator::instance(), m_route);
        m_built[index] = m_builders[index]();
        m_pages->addWidget(m_built[index]);
    }
    return m_built[index];
}

void SettingHomePage::select(int index)
{
    QWidget *shown = page(index);
    if (!shown)
        return;
    m_selectedIndex = index;
    m_menu->setSelectedIndex(index);
    // The stack holds pages in the order they were built, not in menu order. If entry 0 and then
    // entry 4 are opened, entry 4 sits at stack index 1, so the page is chosen by pointer.
    m_pages->setCurrentWidget(shown);
}
