/*
 * Joins a country button and a number field into one rounded input. m_region holds the chosen
 * country; together with the typed text it makes up the reported PhoneNumber and decides the
 * length check. Typing goes through onNumberChanged, which checks first and then reports, while a
 * choice in the country dialog goes through setCountry and reports the country alone. Both paths
 * end in paintFrame, which derives the outline from m_lengthInvalid and m_focused.
 */
#include "nas_core/widget/intl_phone_field.h"

#include "nas_core/dialog/dialog_card.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/utils/phone_numbers.h"
#include "nas_core/widget/form_keys.h"
#include "nas_core/widget/placeholder_tip.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_sdk/log/log.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

const QString kChooserTag = QStringLiteral("countryChooser");

bool chineseInterface()
{
    using namespace nas::i18n;
    return LocaleRuntime::instance().settings(StringModule::fileManager).currentLocale() == AppLocale::zhCn;
}

QString interfaceLanguage()
{
    return chineseInterface() ? QStringLiteral("zh") : QStringLiteral("en");
}

QString dialText(const QString &region)
{
    return QStringLiteral("+%1").arg(PhoneNumbers::dialCode(region));
}

} // namespace

CommonIntlPhoneNumWidget::CommonIntlPhoneNumWidget(std::function<void(QString)> onCountryCode,
                                                   std::function<void(PhoneNumber)> onChanged, QWidget *parent)
    : QWidget(parent)
    , m_onCountryCode(std::move(onCountryCode))
    , m_onChanged(std::move(onChanged))
    , m_region(QStringLiteral("CN"))
    , m_chooser(new QPushButton(this))
    , m_input(new QLineEdit(this))
{
    // The frame's style sheet selects by this name, which keeps the border and background off the
    // child widgets.
    setObjectName(QStringLiteral("intlPhoneField"));
    // A QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    // Twice the 25px corner radius, which makes the ends half circles.
    setFixedHeight(50);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_chooser->setCursor(Qt::PointingHandCursor);
    m_chooser->setStyleSheet(QStringLiteral(
        "QPushButton{border:none;padding:0 8px 0 18px;color:#2B2929;font-size:14px;background:transparent;"
        "border-top-left-radius:25px;border-bottom-left-radius:25px;}"
        "QPushButton:focus{background:rgba(72,135,248,30);}"));
    connect(m_chooser, &QPushButton::clicked, this, &CommonIntlPhoneNumWidget::chooseCountry);
    row->addWidget(m_chooser);

    m_input->setFrame(false);
    m_input->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_input->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_input->setStyleSheet(QStringLiteral("QLineEdit{background:transparent;border:none;color:#2B2929;font-size:14px;}"));
    QPalette palette = m_input->palette();
    palette.setColor(QPalette::PlaceholderText, QColor(0xFFCED0FE));
    m_input->setPalette(palette);
    tipWholePlaceholder(m_input);
    connect(m_input, &QLineEdit::textChanged, this, &CommonIntlPhoneNumWidget::onNumberChanged);
    row->addWidget(m_input, 1);
    // Focus given to the whole field lands in the number input, so forms can treat it as one
    // widget.
    setFocusProxy(m_input);
    watchFocus(m_input, [this](bool focused) {
        m_focused = focused;
        paintFrame();
    });

    // The country's name depends on the interface language and is renewed here; the dialling code
    // on the button does not.
    bindTexts(this, [this] {
        m_input->setPlaceholderText(nas_file_manager::i18n::t().login().inputPhone());
        m_chooser->setAccessibleName(PhoneNumbers::regionName(m_region, interfaceLanguage()));
        m_chooser->setToolTip(m_chooser->accessibleName());
    });
    // Fills the button's text and paints the first frame; it needs both child widgets to exist.
    setCountry(m_region);
}

PhoneNumber CommonIntlPhoneNumWidget::phoneNumber() const
{
    return {m_region, dialText(m_region), m_input->text()};
}

void CommonIntlPhoneNumWidget::setCountry(const QString &regionCode)
{
    // Runs neither callback: a caller that wants the change reported does so itself, as
    // chooseCountry does. The typed number stays and is checked again, since its length may be
    // wrong for the new country.
    m_region = regionCode;
    m_chooser->setText(QStringLiteral("▾ ") + dialText(regionCode));
    m_chooser->setAccessibleName(PhoneNumbers::regionName(regionCode, interfaceLanguage()));
    m_chooser->setToolTip(m_chooser->accessibleName());
    updateLengthCheck();
}

void CommonIntlPhoneNumWidget::onNumberChanged()
{
    // Checked before the callbacks run, so that isLengthInvalid() already answers for the new text
    // when they ask.
    updateLengthCheck();
    const PhoneNumber phone = phoneNumber();
    if (m_onChanged)
        m_onChanged(phone);
    // Reports the country with each text change too, even when it is still the same one.
    if (m_onCountryCode)
        m_onCountryCode(phone.countryISOCode);
    Log::d(QStringLiteral("onSaved phoneNum:") + phone.completeNumber(), LogRoute::consoleOnly);
}

void CommonIntlPhoneNumWidget::updateLengthCheck()
{
    const QString number = m_input->text();
    // An empty field does not count as invalid, so the outline is not red before typing starts.
    m_lengthInvalid = !number.isEmpty()
                      && PhoneNumbers::lengthCheck(number, m_region) != PhoneNumbers::Length::possible;
    paintFrame();
}

// The outline: red for a number of the wrong length, else the accent colour
// while the number has the focus.
void CommonIntlPhoneNumWidget::paintFrame()
{
    // A wrong length wins over focus: the outline stays red while the number is being corrected.
    const QColor border = m_lengthInvalid ? QColor(AppTheme::kDanger)
                          : m_focused     ? QColor(AppTheme::kPrimary)
                                          : QColor(0xFFF0F0FF);
    setStyleSheet(QStringLiteral("#intlPhoneField{background:#F0F0FF;border-radius:25px;border:1px solid %1;}")
                      .arg(cssColor(border)));
}

void CommonIntlPhoneNumWidget::chooseCountry()
{
    DialogHost *host = DialogHost::of(this);
    if (!host)
        return;
    auto *card = new DialogCard(300);
    auto *search = new QLineEdit(card);
    search->setPlaceholderText(nas_file_manager::i18n::t().mine().searchCountry());
    search->setClearButtonEnabled(true);
    card->column()->addWidget(search);
    auto *list = new QListWidget(card);
    list->setMinimumHeight(360);
    list->setFrameShape(QFrame::NoFrame);
    const QString language = interfaceLanguage();
    for (const QString &region : PhoneNumbers::regions()) {
        auto *item = new QListWidgetItem(PhoneNumbers::regionName(region, language) + QStringLiteral("  ")
                                             + dialText(region),
                                         list);
        // The region code is stored beside the text, because the text changes with the language
        // and cannot serve as a key.
        item->setData(Qt::UserRole, region);
        if (region == m_region)
            list->setCurrentItem(item);
    }
    card->column()->addWidget(list);
    connect(search, &QLineEdit::textChanged, list, [list](const QString &text) {
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem *item = list->item(i);
            // Rows hold both name and code, so "86" finds +86 as well as other rows with those
            // digits. Clearing the search shows all rows again, as an empty string is contained in
            // each text.
            item->setHidden(!item->text().contains(text, Qt::CaseInsensitive));
        }
    });
    // The field may be destroyed while the dialog is open; the guarded pointer then turns null and
    // the choice is ignored.
    QPointer<CommonIntlPhoneNumWidget> self = this;
    const auto choose = [self, host](QListWidgetItem *item) {
        if (!item || !self)
            return;
        const QString region = item->data(Qt::UserRole).toString();
        self->setCountry(region);
        if (self->m_onCountryCode)
            self->m_onCountryCode(region);
        // Dismissing comes last, after the region was copied out of the item and reported.
        host->dismiss(kChooserTag);
    };
    // Activation covers the Return key in the list; the click signal makes a single click enough
    // where activation takes a double click.
    connect(list, &QListWidget::itemActivated, list, choose);
    connect(list, &QListWidget::itemClicked, list, choose);
    QWidget::setTabOrder(search, list);
    host->show(card, {.tag = kChooserTag});
    search->setFocus();
}
