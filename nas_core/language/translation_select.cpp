/*
 * Draws a button that opens a list of languages and switches the application to the chosen one. A
 * click or key press goes through toggle, which sets m_open and has showDialog build a card with
 * one row per locale and hand it to the DialogHost under kTag. A chosen row changes the locale,
 * stores its tag and dismisses that dialog; the close callback then sets m_open back to false. The
 * arrow and the button's texts follow through bindings.
 */
#include "nas_core/language/translation_select.h"

#include "nas_core/dialog/dialog_card.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/utils/sp_util.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_i18n/locale_runtime.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

using nas::i18n::AppLocale;
using nas::i18n::LocaleRuntime;
using nas::i18n::StringModule;

namespace {

// One row of the list: the tick and the language name.
QPushButton *localeRow(AppLocale locale, QWidget *parent)
{
    const QString tag = nas::i18n::tagOf(locale);
    // The tick is read from the same module settings that a click on a row writes, once, when the
    // row is built.
    const bool current = LocaleRuntime::instance().settings(StringModule::fileManager).currentLocale() == locale;
    auto *row = new QPushButton(parent);
    row->setCursor(Qt::PointingHandCursor);
    row->setFlat(true);
    row->setMinimumHeight(40);
    row->setIcon(assetIcon(current ? QStringLiteral("login/icon_terminal_verification_success")
                                   : QStringLiteral("login/icon_round_normal")));
    row->setIconSize(QSize(16, 16));
    row->setText(TranslationSelect::languageName(tag));
    row->setAccessibleName(TranslationSelect::languageName(tag));
    row->setStyleSheet(QStringLiteral("QPushButton{text-align:left;border:none;padding:0 16px;font-size:14px;"
                                      "background:transparent;color:palette(text);}"
                                      "QPushButton:hover,QPushButton:focus{background:rgba(72,135,248,20);}"));
    QObject::connect(row, &QPushButton::clicked, row, [tag] {
        LocaleRuntime::instance().settings(StringModule::fileManager).setLocaleRaw(tag);
        SpUtil::putString(QStringLiteral("language"), tag);
        if (DialogHost *host = DialogHost::instance())
            host->dismiss(TranslationSelect::kTag);
    });
    return row;
}

} // namespace

TranslationSelect::TranslationSelect(QWidget *parent)
    : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(4);
    row->addWidget(new LoadAssetImage(QStringLiteral("login/translate"), 22, 22, ImageFormat::png, {}, this));
    m_arrow = new LoadAssetImage(QStringLiteral("mine/icon_download_app_arrow"), 10, 10, ImageFormat::png, {}, this);
    row->addWidget(m_arrow);
    // The arrow depends on m_open alone, so it turns back whether the list was closed by the
    // button or by a chosen row.
    m_open.bind(this, [this](bool open) { m_arrow->setRotation(open ? 180 : 0); });
    bindTexts(this, [this] {
        const QString label = nas_file_manager::i18n::t().mine().language();
        setAccessibleName(label);
        setToolTip(label);
    });
}

QString TranslationSelect::languageName(const QString &tag)
{
    // Tags are compared exactly, with an underscore: "zh_CN" matches, while "zh-CN" or "zh" falls
    // through to the translated word for unknown.
    if (tag == u"en")
        return QStringLiteral("English");
    if (tag == u"zh_CN")
        return QStringLiteral("简体中文");
    return nas_file_manager::i18n::t().common().unknown();
}

void TranslationSelect::showDialog(QWidget *anchor, std::function<void()> onClosed)
{
    DialogHost *host = DialogHost::of(anchor);
    if (!host)
        return;
    // Built only once a host is found, so the early return above leaves no parentless card behind.
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("translationList"));
    // The selector by object name keeps the background and the rounding on the card; a rule
    // without it would also apply to the rows inside.
    card->setStyleSheet(QStringLiteral("#translationList{background:palette(base);border-radius:8px;}"));
    auto *shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 36));
    card->setGraphicsEffect(shadow);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 6, 0, 6);
    column->setSpacing(0);
    card->setMinimumWidth(150);
    QWidget *previous = nullptr;
    for (AppLocale locale : nas::i18n::kAppLocales) {
        QPushButton *row = localeRow(locale, card);
        column->addWidget(row);
        // Chains the rows so that Tab walks them in the order they are shown; the first has no
        // predecessor to link to.
        if (previous)
            QWidget::setTabOrder(previous, row);
        previous = row;
    }
    host->showAttached(anchor, card, {.tag = kTag, .onDismiss = std::move(onClosed)});
}

void TranslationSelect::toggle()
{
    // A second activation only asks for the dismissal. m_open is left to the close callback, so it
    // has one place where it turns false.
    if (m_open.value()) {
        if (DialogHost *host = DialogHost::of(this))
            host->dismiss(kTag);
        return;
    }
    // Set before the list is shown: a close reported while showDialog still runs would otherwise
    // be overwritten with true.
    m_open.set(true);
    // The callback is handed to the dialog and can outlive this button, hence the guarded pointer
    // instead of a plain this.
    showDialog(this, [self = QPointer<TranslationSelect>(this)] {
        if (self)
            self->m_open.set(false);
    });
}

void TranslationSelect::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that is dragged off the button and released outside does nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        toggle();
}

void TranslationSelect::keyPressEvent(QKeyEvent *event)
{
    // Other keys go to the base class, which ignores them so that they reach the parent widget.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        toggle();
    else
        QWidget::keyPressEvent(event);
}
