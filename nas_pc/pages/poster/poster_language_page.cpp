/*
 * Shows the scrape language in a drop-down box and writes a new choice to the device. A click on
 * the selector opens a menu through the DialogHost; a click on an entry closes the menu and starts
 * handleSettingLanguage(), which reads the strategy, builds the changed body, writes it and
 * reloads the StrategyModel. The selector's text is never set from the click: showLanguage() takes
 * it from the model, so a failed write leaves the old language on show. The menu and the loading
 * box both need a DialogHost above the page.
 */
#include "nas_pc/pages/poster/poster_language_page.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/router/locator.h"
#include "nas_core/router/navigator.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/error_code.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/poster/hover_tile.h"
#include "nas_pc/pages/poster/poster_background.h"
#include "nas_pc/pages/poster/poster_images.h"
#include "nas_pc/pages/poster/poster_style.h"
#include "nas_pc/pages/poster/poster_wall_sdk.h"
#include "nas_pc/pages/poster/scrape_language_strategy.h"
#include "nas_sdk/api/strategy.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/struct/strategy_model.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTransform>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

namespace {

const QString kChinese = QStringLiteral("CN");
const QString kEnglish = QStringLiteral("EN");
constexpr int kMenuEntryHeight = 48;
constexpr int kMenuOverlap = 5;

// Any code other than "CN", an empty one included, gets the English name.
QString languageName(const QString &code)
{
    return code == kChinese ? t().poster().chinese() : t().poster().english();
}

// One language of the drop-down menu: the check when it is the current one, its name.
class LanguageEntry : public HoverTile
{
public:
    LanguageEntry(const QString &code, bool current, QWidget *parent)
        : HoverTile(parent)
    {
        setFixedHeight(kMenuEntryHeight);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(16, 0, 16, 0);
        row->setSpacing(10);
        auto *check = new QLabel(this);
        // The label keeps its 20 px even without a check mark, so the names of both entries start
        // at the same place.
        check->setFixedSize(20, 20);
        if (current)
            check->setPixmap(assetIcon(QStringLiteral("poster/icon_language_select")).pixmap(20, 20));
        row->addWidget(check);
        auto *name = new QLabel(languageName(code), this);
        TextStyle{QColor::fromRgba(PosterStyle::kText), 15, current ? 700 : 400}.applyTo(name);
        row->addWidget(name, 1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Paints nothing when not highlighted, which lets the panel's own background show through.
        if (!isHighlighted())
            return;
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgba(PosterStyle::kButton));
    }
};

QLabel *languageNote(QWidget *parent, QRgb colour = PosterStyle::kTextDim)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("languageNote"));
    // Rich text is forced so that the bold tags from emphasised() take effect; text given to these
    // labels therefore has to be HTML-escaped first.
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    TextStyle{QColor::fromRgba(colour), 14, 400}.applyTo(label);
    return label;
}

// The notes mark their key phrase with pairs of asterisks: shown in bold,
// the rest as plain text.
QString emphasised(const QString &note)
{
    const QStringList pieces = note.split(QStringLiteral("**"));
    QString html;
    // Three pieces mean one closed pair: piece 1 is odd and 1 + 1 < 3, so it becomes bold. Two
    // pieces mean an unclosed pair: 1 + 1 < 2 fails, so piece 1 gets its asterisks back.
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        // An odd piece lies between a pair; one without its closing pair stays as written.
        const bool marked = i % 2 == 1 && i + 1 < pieces.size();
        // Escaped before the bold tags are added, so that signs such as < or & in a translation
        // are shown literally while the tags still work.
        const QString text = pieces[i].toHtmlEscaped();
        html += marked ? QStringLiteral("<b>") + text + QStringLiteral("</b>")
                       : (i % 2 == 1 ? QStringLiteral("**") : QString()) + text;
    }
    return html;
}

} // namespace

// m_strategy is read from m_sdk, so m_sdk has to stay declared before it in the class. The model
// may be null; the page then shows Chinese and follows no changes.
PosterLanguagePage::PosterLanguagePage(QWidget *parent)
    : QWidget(parent)
    , m_sdk(PosterWallSdk::put(Locator::instance()))
    , m_strategy(m_sdk.strategyModel)
{
    // Has to come before the first assetIcon() call for a poster image, such as the selector's
    // arrow below.
    loadPosterImages();
    setMinimumSize(1080 - 200, 680);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(46, 30, 46, 30);
    root->setSpacing(16);
    // The arrow and the title both go back.
    auto *backRow = new QHBoxLayout;
    backRow->setSpacing(4);
    backRow->addWidget(backWidget(this));
    auto *back = new QPushButton(this);
    back->setCursor(Qt::PointingHandCursor);
    back->setStyleSheet(QStringLiteral("QPushButton{color:white;font-size:18px;border:none;background:transparent;"
                                       "padding:4px 0;text-align:left;}QPushButton:hover{color:#E77700;}"));
    connect(back, &QPushButton::clicked, this, [this] {
        if (Navigator *navigator = Navigator::of(this))
            navigator->pop();
    });
    backRow->addWidget(back);
    backRow->addStretch();
    root->addLayout(backRow);
    auto *divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background:rgba(255,255,255,40);"));
    root->addWidget(divider);

    m_selector = new QPushButton(this);
    m_selector->setFixedSize(kSelectorWidth, 46);
    m_selector->setCursor(Qt::PointingHandCursor);
    m_selector->setStyleSheet(QStringLiteral("QPushButton{color:white;font-size:15px;background:rgba(32,37,48,230);"
                                             "border:1px solid rgba(255,255,255,60);border-radius:8px;"
                                             "padding:0 16px;text-align:left;}"
                                             "QPushButton:hover{border-color:#E77700;}"));
    auto *arrowRow = new QHBoxLayout(m_selector);
    arrowRow->setContentsMargins(0, 0, 14, 0);
    arrowRow->addStretch();
    m_arrow = new QLabel(m_selector);
    // The arrow lies on top of the button, so mouse events must pass through it for a click there
    // to open the menu.
    m_arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    arrowRow->addWidget(m_arrow);
    root->addWidget(m_selector, 0, Qt::AlignLeft);
    connect(m_selector, &QPushButton::clicked, this, &PosterLanguagePage::openMenu);
    // The image is used as it is while the value is true and turned by 180 degrees while it is
    // false.
    arrowDown.bind(this, [this](bool down) {
        const QPixmap arrow = assetIcon(QStringLiteral("poster/icon_language_arrow")).pixmap(20, 20);
        m_arrow->setPixmap(down ? arrow : arrow.transformed(QTransform().rotate(180)));
    });

    auto *defaults = languageNote(this, PosterStyle::kText);
    auto *stepOne = languageNote(this);
    auto *note = languageNote(this, PosterStyle::kText);
    auto *stepTwo = languageNote(this, 0xFFFF4D4F);
    auto *stepThree = languageNote(this);
    for (QLabel *line : {defaults, stepOne, note, stepTwo, stepThree})
        root->addWidget(line);
    root->addStretch();

    // addNotifier() returns a handle that ends the subscription when it is destroyed. Keeping it
    // in a member ties the callback, which captures this, to the life of the page.
    if (m_strategy)
        m_languageWatch = m_strategy->movieWallLanguage.addNotifier([this] { showLanguage(); });
    bindTexts(this, [=, this] {
        back->setText(t().poster().languagePreference());
        defaults->setText(emphasised(t().poster().defaultFileInfo()));
        stepOne->setText(emphasised(t().poster().stepOne()));
        note->setText(emphasised(t().poster().note()));
        stepTwo->setText(emphasised(t().poster().stepTwo()));
        stepThree->setText(emphasised(t().poster().stepThree()));
        // The language name on the selector is a translated text too, so it is renewed along with
        // the notes.
        showLanguage();
    });
}

QString PosterLanguagePage::currentLanguage() const
{
    return m_strategy ? m_strategy->movieWallLanguage.value() : kChinese;
}

void PosterLanguagePage::showLanguage()
{
    m_selector->setText(languageName(currentLanguage()));
}

QString PosterLanguagePage::selectorText() const
{
    return m_selector->text();
}

void PosterLanguagePage::openMenu()
{
    DialogHost *host = DialogHost::of(this);
    // Leaves before the panel is created and the arrow is flipped, so without a host nothing is
    // leaked or left turned.
    if (!host)
        return;
    auto *panel = new QFrame;
    panel->setObjectName(QStringLiteral("languageMenu"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("#languageMenu{background:rgb(40,46,58);border-radius:8px;}"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(0);
    const QString current = currentLanguage();
    for (const QString &code : {kChinese, kEnglish}) {
        auto *entry = new LanguageEntry(code, code == current, panel);
        column->addWidget(entry);
        // The code is captured by value because the click comes long after the loop has ended.
        connect(entry, &HoverTile::clicked, this, [this, code] {
            // The menu is closed before the write starts, since handleSettingLanguage() puts up
            // its own loading box in the same host.
            if (DialogHost *owner = DialogHost::of(this))
                owner->dismiss(kMenuTag);
            handleSettingLanguage(code);
        });
    }
    // Converted to window coordinates for the host. The menu's top edge lies 5 px above the
    // selector's lower edge: with a height of 46 that is 41 px below its top.
    const QPoint below = m_selector->mapTo(window(), QPoint(0, m_selector->height() - kMenuOverlap));
    // Two entries of 48 px plus the column's margins of 4 px above and below make 104 px. Another
    // language needs a larger factor here as well as an entry in the loop.
    const QRect area(below, QSize(kSelectorWidth, 2 * kMenuEntryHeight + 8));
    // Flipped here and once more in onDismiss, so the value goes from true to false and back
    // however the menu is closed. The page may be gone by then, hence the QPointer.
    arrowDown.set(!arrowDown.value());
    const QPointer<PosterLanguagePage> self(this);
    host->showAt(area, panel, {.tag = kMenuTag, .onDismiss = [self] {
                                   if (self)
                                       self->arrowDown.set(!self->arrowDown.value());
                               }});
}

QCoro::Task<> PosterLanguagePage::handleSettingLanguage(QString code)
{
    // All that is needed after a suspension is copied into locals here, and the code is a by-value
    // parameter. The coroutine can then finish after the page has been closed, so later steps
    // should not use members.
    const QPointer<DialogHost> host = DialogHost::of(this);
    const QPointer<StrategyModel> strategy = m_strategy;
    const QString sn = m_sdk.userRepository ? m_sdk.userRepository->sn() : QString();
    if (host)
        host->showLoading(t().poster().settingLanguage());
    try {
        // Read just before writing, so that switches changed elsewhere meanwhile are kept.
        auto read = NasStrategy::getStrategy();
        const auto current = co_await std::move(read);
        if (!current.status()) {
            showToast(nas_core::ErrorExtension::getErrorCode(current.msg()));
        } else {
            // The new language is merged into the modules just read from the device, not into the
            // model's older copy.
            const Json body = poster::scrapeLanguageStrategy(current.data().mergedModules(), code, sn,
                                                             QDateTime::currentDateTime());
            // Only the copy for the log has its sn masked; the body that is sent keeps the real
            // value.
            Json logged = body;
            logged["sn"] = "***";
            Log::i(QStringLiteral("设置刮削语言参数 requestData :") + QString::fromStdString(logged.dump()));
            auto write = NasStrategy::setNasStrategy(body);
            const auto written = co_await std::move(write);
            if (written.status()) {
                showToast(t().poster().languageSetSuccessfully());
                // The reload brings the new language into the model, whose notifier then updates
                // the selector.
                if (strategy)
                    co_await strategy->loadData();
            } else {
                showToast(nas_core::ErrorExtension::getErrorCode(written.msg()));
            }
        }
    } catch (const std::exception &error) {
        // An exception is logged without a toast, and control goes on to the dismissal below.
        Log::e(QStringLiteral("设置刮削语言出错:") + QString::fromUtf8(error.what()));
    }
    // Success, a refused read or write and an exception all pass here. An early co_return in the
    // block above would leave the loading box up.
    if (host)
        host->dismiss();
}

void PosterLanguagePage::paintEvent(QPaintEvent *)
{
    paintPosterBackground(this);
}
