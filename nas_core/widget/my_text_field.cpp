/*
 * Builds a framed one-line input from a set of options and keeps its buttons in step with the
 * text. The constructor lays out the input, the clear button and, when asked for, the visibility
 * toggle and the code button, then connects the input's signals. User edits pass through the
 * formatters in onTextEdited, while onTextChanged reacts when the text turns from empty to filled
 * or back. Pressing the code button starts requestCode, which runs a countdown beside the awaited
 * request; m_canGetCode, m_currentSecond and m_countdown hold that state, and updateCodeButton
 * turns it into the button's label and enabled state.
 */
#include "nas_core/widget/my_text_field.h"

#include "nas_core/i18n/strings.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/widget/form_keys.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/my_button.h"
#include "nas_core/widget/placeholder_tip.h"
#include "nas_sdk/util/clock.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QToolButton>

namespace {

QString digitsOnly(const QString &text)
{
    // Static, so the pattern is compiled once and not at each edit.
    static const QRegularExpression other(QStringLiteral("[^0-9]"));
    // remove() edits in place, hence the copy: "138-00" becomes "13800".
    return QString(text).remove(other);
}

// As high as the field inside its frame.
QToolButton *iconButton(const QString &icon, const QString &objectName, const QString &label, const QString &hint,
                        int boxWidth, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(assetIcon(icon));
    button->setIconSize(QSize(16, 16));
    button->setFixedWidth(boxWidth);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(label);
    button->setAccessibleDescription(hint);
    button->setToolTip(label);
    button->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;}"));
    return button;
}

} // namespace

MyTextField::MyTextField(Options options, QWidget *parent)
    : QFrame(parent)
    , m_options(std::move(options))
    , m_input(new QLineEdit(this))
{
    // At the default height of 40 the icon box is 28 wide, the 16 px icon with 6 px at either
    // side, and gap is the same 6. The lower bound of 16 keeps both from going negative.
    const int height = qRound(std::max<qreal>(16, m_options.height));
    const int boxWidth = (height - 16) / 2 + 16;
    const int gap = (height - 16) / 4;
    setFixedHeight(height);
    // m_frameColor holds no valid colour until this first call.
    paintFrame(false);
    watchFocus(m_input, [this](bool focused) { paintFrame(focused); });

    const QMargins padding = m_options.contentPadding.value_or(QMargins(gap, 0, gap, 0));
    m_input->setFrame(false);
    m_input->setTextMargins(padding);
    m_input->setPlaceholderText(m_options.hintText);
    tipWholePlaceholder(m_input);
    styleInput();
    // Colours go through the palette: a style sheet's text colour would paint the hint too.
    QPalette palette = m_input->palette();
    palette.setColor(QPalette::Text, m_options.textColor);
    palette.setColor(QPalette::PlaceholderText, m_options.hintColor);
    m_input->setPalette(palette);
    if (m_options.maxLength)
        m_input->setMaxLength(std::max(1, *m_options.maxLength));
    // These hints only advise an input method; what is typed is filtered in onTextEdited.
    if (m_options.keyboardType != KeyboardType::text)
        m_input->setInputMethodHints(m_options.keyboardType == KeyboardType::phone ? Qt::ImhDialableCharactersOnly
                                                                                    : Qt::ImhDigitsOnly);
    if (m_options.isPassword) {
        m_input->setEchoMode(QLineEdit::Password);
        // Added to the hints set above, so a numeric password keeps its keyboard kind.
        m_input->setInputMethodHints(m_input->inputMethodHints() | Qt::ImhHiddenText | Qt::ImhSensitiveData);
    }
    // Focus given to the frame goes on to the input.
    setFocusProxy(m_input);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, gap, 0);
    row->setSpacing(0);
    row->addWidget(m_input, 1);

    m_clear = iconButton(QStringLiteral("login/qyg_shop_icon_delete"), m_options.keyName + QStringLiteral("_delete"),
                         QStringLiteral("清空"), QStringLiteral("清空输入框"), boxWidth, this);
    // The button takes no focus, so the input keeps it and typing can go on after clearing.
    m_clear->setFocusPolicy(Qt::NoFocus);
    // setText emits textChanged, and onTextChanged then hides this button.
    connect(m_clear, &QToolButton::clicked, this, [this] { m_input->setText(QString()); });
    row->addWidget(m_clear);

    if (m_options.isPassword) {
        m_visibility = iconButton(QStringLiteral("login/qyg_shop_icon_hide"), m_options.keyName + QStringLiteral("_showPwd"),
                                  QStringLiteral("密码可见开关"), QStringLiteral("密码是否可见"), boxWidth, this);
        m_visibility->setFocusPolicy(Qt::NoFocus);
        connect(m_visibility, &QToolButton::clicked, this, [this] {
            m_showPassword = !m_showPassword;
            m_input->setEchoMode(m_showPassword ? QLineEdit::Normal : QLineEdit::Password);
            m_visibility->setIcon(assetIcon(m_showPassword ? QStringLiteral("login/qyg_shop_icon_display")
                                                           : QStringLiteral("login/qyg_shop_icon_hide")));
        });
        row->addWidget(m_visibility);
    }

    if (m_options.getVCode) {
        MyButton::Style style;
        style.fontSize = 14;
        style.textColor = QColor(0xFF6476EE);
        style.disabledTextColor = QColor(0xFF999999);
        style.width = 90;
        style.height = 44;
        style.padding = QMargins(8, 0, 8, 0);
        // The task returned by requestCode is dropped here; a QCoro coroutine starts at once and
        // runs on without its Task object.
        m_codeButton = new MyButton(QString(), [this] { requestCode(); }, style, this);
        m_codeButton->setObjectName(QStringLiteral("getVerificationCode"));
        // No taller than the field inside its frame.
        m_codeButton->setMinimumHeight(0);
        m_codeButton->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        row->addWidget(m_codeButton);
        // Bound to updateCodeButton and not to a fixed text, so a language switch during the
        // countdown keeps the remaining seconds.
        bindTexts(m_codeButton, [this] { updateCodeButton(); });
    }

    connect(m_input, &QLineEdit::textChanged, this, &MyTextField::onTextChanged);
    connect(m_input, &QLineEdit::textEdited, this, &MyTextField::onTextEdited);
    m_hasText = !m_input->text().isEmpty();
    m_clear->setVisible(m_hasText);
}

// The frame turns to the accent colour while the text has the focus.
void MyTextField::paintFrame(bool focused)
{
    m_frameColor = focused ? QColor(AppTheme::kPrimary) : m_options.borderColor;
    update();
}

// Painted here: a style sheet draws borders in whole pixels only.
void MyTextField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_frameColor, kFrameWidth));
    // The pen is centred on its path, so the path moves in by half the pen's width, 0.4 px;
    // otherwise the outer half of the line would be clipped at the widget's edge.
    const qreal inset = kFrameWidth / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 4, 4);
}

MyTextField::~MyTextField()
{
    stopCountdown();
}

QString MyTextField::text() const
{
    return m_input->text();
}

// Bypasses the formatters: QLineEdit emits textEdited for the user's edits only, not for setText.
void MyTextField::setText(const QString &text)
{
    m_input->setText(text);
}

void MyTextField::setHintText(const QString &hint)
{
    m_input->setPlaceholderText(hint);
}

// An empty list in the options still counts as given and so switches the digit filter off.
std::vector<MyTextField::InputFormatter> MyTextField::inputFormatters() const
{
    if (m_options.inputFormatters)
        return *m_options.inputFormatters;
    if (m_options.keyboardType == KeyboardType::number || m_options.keyboardType == KeyboardType::phone)
        return {digitsOnly};
    return {};
}

// Runs the formatters in order, each on the result of the one before. The setText below does not
// emit textEdited, so this does not call itself again.
void MyTextField::onTextEdited(const QString &text)
{
    QString filtered = text;
    for (const auto &formatter : inputFormatters())
        filtered = formatter(filtered);
    if (filtered == text)
        return;
    // Read before setText, which moves the cursor to the end. Typing "a" into "123" after the 2
    // gives "12a3" with the cursor at 3; one character is dropped, so it returns to 2.
    const int cursor = m_input->cursorPosition() - int(text.size() - filtered.size());
    m_input->setText(filtered);
    // Characters removed behind the cursor are subtracted too, so the result can fall below zero.
    m_input->setCursorPosition(std::clamp(cursor, 0, int(filtered.size())));
}

// Works only on a change between empty and filled, so the style sheet is not set again at each
// keystroke.
void MyTextField::onTextChanged(const QString &text)
{
    const bool hasText = !text.isEmpty();
    if (hasText == m_hasText)
        return;
    m_hasText = hasText;
    m_clear->setVisible(hasText);
    styleInput();
}

// The hint has a size of its own: the field takes it while it is empty.
void MyTextField::styleInput()
{
    const qreal fontSize = m_input->text().isEmpty() ? m_options.hintFontSize : 14;
    // The style sheet takes the password character as a decimal code point: U+2022 goes in as
    // 8226.
    m_input->setStyleSheet(QStringLiteral("QLineEdit{background:transparent;border:none;font-size:%1px;"
                                          "lineedit-password-character:%2;}")
                               .arg(qRound(fontSize))
                               .arg(int(kObscuringCharacter.unicode())));
}

// The seconds are shown only while a new request is barred and at least one second is left;
// otherwise the label offers the request.
void MyTextField::updateCodeButton()
{
    if (!m_codeButton)
        return;
    const auto &common = nas_core::i18n::t().common();
    m_codeButton->setText(m_canGetCode || m_currentSecond < 1 ? common.smsCodeGet()
                                                              : common.secondRemaining(m_currentSecond));
    m_codeButton->setEnabled(m_canGetCode);
}

// Deletion is deferred because the countdown's own tick calls this. Clearing the pointer at once
// is what makes later ticks return early.
void MyTextField::stopCountdown()
{
    if (m_countdown)
        m_countdown->deleteLater();
    m_countdown = nullptr;
}

// The countdown starts before the request is sent, so the button is already disabled while the
// answer is awaited. Acceptance lets the count run on; refusal ends the wait early.
QCoro::Task<> MyTextField::requestCode()
{
    stopCountdown();
    m_canGetCode = false;
    m_currentSecond = kCountdownSeconds;
    updateCodeButton();

    auto *countdown = new QObject(this);
    m_countdown = countdown;
    Clock::current()->repeat(std::chrono::seconds(1), countdown, [this, countdown] {
        // A tick may still arrive between stopCountdown and the deferred deletion; it must not
        // lower the count of a newer countdown.
        if (m_countdown != countdown)
            return;
        --m_currentSecond;
        // Starting from 30, the thirtieth tick reaches 0, enables the button, stops the countdown
        // and reports the end.
        if (m_currentSecond == 0)
            m_canGetCode = true;
        updateCodeButton();
        if (m_currentSecond < 1) {
            stopCountdown();
            if (m_options.onVCodeStatus)
                m_options.onVCodeStatus(VCodeStatus::end);
        }
    });

    QPointer<MyTextField> self = this;
    // The copy lives in the coroutine's frame, so the callable and its captures last through the
    // wait even if the field and its options are destroyed.
    const auto getVCode = m_options.getVCode;
    const bool accepted = co_await getVCode();
    // The field may be gone after the wait; no member may be touched before this check.
    if (!self)
        co_return;
    if (accepted) {
        if (m_options.onVCodeStatus)
            m_options.onVCodeStatus(VCodeStatus::fetch);
        co_return;
    }
    if (m_countdown == countdown)
        stopCountdown();
    // m_currentSecond may still be above zero here; m_canGetCode alone brings back the request
    // label and makes counting() false.
    m_canGetCode = true;
    updateCodeButton();
}
