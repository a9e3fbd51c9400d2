/*
 * Shows a card for typing links and hands the text to the Send function given by the caller.
 * show() places the card on the dialog host and fades it in; a press on confirm runs confirm(),
 * which waits for the answer and either dismisses the card by its tag or shows the reason under
 * the field. The dialog knows nothing of the request itself, and it may be cancelled while an
 * answer is still on its way.
 */
#include "nas_pc/pages/download/aria2/aria2_torrent_input_dialog.h"

#include "nas_core/widget/text_label.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/widget/field_error.h"
#include "nas_core/widget/my_button.h"
#include "nas_core/widget/press_guard.h"
#include "nas_file_manager/i18n/strings.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

using nas_file_manager::i18n::t;

constexpr int kMaxLines = 50;

// Keeps the field to its number of lines: what goes beyond is cut.
void limitLines(QPlainTextEdit *field)
{
    // Removing text emits textChanged again; that nested call finds no more than 50 lines and
    // returns, so the cut does not loop.
    QObject::connect(field, &QPlainTextEdit::textChanged, field, [field] {
        if (field->document()->blockCount() <= kMaxLines)
            return;
        // Blocks count from 0, so this is the fiftieth line. The selection starts at its end and
        // takes the line break with it: of 53 lines, the last three go and no empty line remains.
        QTextCursor cursor(field->document()->findBlockByNumber(kMaxLines - 1));
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    });
}

} // namespace

Aria2TorrentInputDialog::Aria2TorrentInputDialog(Send send, QWidget *parent)
    : QFrame(parent)
    , m_send(std::move(send))
{
    setObjectName(QStringLiteral("aria2TorrentInput"));
    setFixedSize(440, 425);
    setStyleSheet(QStringLiteral("#aria2TorrentInput{background:white;border-radius:8px;}"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 17, 20, 20);
    column->setSpacing(10);
    column->addWidget(newTextLabel(get2B2929Style(17, 500), [] { return t().mine().downloadFromUrl(); }, Qt::AlignLeft, this));
    column->addWidget(newTextLabel(get606266Style(13), [] { return t().mine().addTorrentLink(); }, Qt::AlignLeft, this));
    m_field = new QPlainTextEdit(this);
    m_field->setObjectName(QStringLiteral("aria2LinkField"));
    // Near 232 px; it gives way to the reason of a refusal.
    m_field->setMinimumHeight(180);
    m_field->setStyleSheet(QStringLiteral("QPlainTextEdit{background:#F5F7FA;border:1px solid #DCDFE6;border-radius:6px;"
                                          "padding:6px;color:#2B2929;font-size:13px;}"));
    limitLines(m_field);
    column->addWidget(m_field, 1);
    // FieldError is given the field, so the field has to exist first.
    m_error = new FieldError(m_field, this);
    column->addWidget(m_error);
    column->addWidget(newTextLabel(get999999Style(13), [] { return t().mine().oneLinkPerLine(); }, Qt::AlignLeft, this));

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    MyButton::Style cancelStyle = MyButton::outlined(QColor(AppTheme::kPrimary), 15);
    cancelStyle.height = 45;
    auto *cancel = new MyButton(t().common().cancel(), [] { dismissDialog(kTag); }, cancelStyle, this);
    MyButton::Style confirmStyle = MyButton::filled(15);
    confirmStyle.height = 45;
    m_confirm = new MyButton(t().common().confirm(), {}, confirmStyle, this);
    // One request at a time: the button waits for the device's answer.
    setGuardedPress(m_confirm, [this] { return confirm(); });
    // The buttons hold plain strings, so a change of language must set them again. The pointers
    // are captured by value because the local ones end with the constructor.
    bindTexts(this, [cancel, confirm = m_confirm] {
        cancel->setText(t().common().cancel());
        confirm->setText(t().common().confirm());
    });
    buttons->addWidget(cancel, 1);
    buttons->addWidget(m_confirm, 1);
    column->addLayout(buttons);
}

// m_send goes with the dialog, which can be dismissed during the wait. The task it returns must
// therefore not rely on the function's own captures after it first suspends; arguments taken by
// value are fine.
QCoro::Task<> Aria2TorrentInputDialog::confirm()
{
    // The reason of an earlier refusal goes before the new request, so it does not stand there
    // while the answer is awaited.
    m_error->clearError();
    const QPointer<Aria2TorrentInputDialog> self(this);
    const std::optional<QString> refusal = co_await m_send(m_field->toPlainText());
    if (!self)
        co_return;
    if (!refusal) {
        dismissDialog(kTag);
        co_return;
    }
    // Refused: the typed text stays, with the reason under it.
    m_error->showError(*refusal);
}

void Aria2TorrentInputDialog::show(Send send)
{
    // Without a host nothing is built, and the Send function is dropped unused.
    DialogHost *host = DialogHost::instance();
    if (!host)
        return;
    auto *dialog = new Aria2TorrentInputDialog(std::move(send));
    auto *fade = new QGraphicsOpacityEffect(dialog);
    dialog->setGraphicsEffect(fade);
    // A child of the dialog, so an early dismissal ends the animation along with it.
    auto *entrance = new QPropertyAnimation(fade, "opacity", dialog);
    entrance->setDuration(200);
    entrance->setStartValue(0.0);
    entrance->setEndValue(1.0);
    // The effect serves the fade alone; taking it off deletes it and lets the card paint directly
    // again.
    QObject::connect(entrance, &QPropertyAnimation::finished, dialog, [dialog] { dialog->setGraphicsEffect(nullptr); });
    // A click beside the card does not close it, so typed links are not lost by accident.
    host->show(dialog, {.tag = kTag, .keepSingle = true, .clickMaskDismiss = false,
                        .maskColor = QColor(0, 0, 0, 138)});
    entrance->start(QAbstractAnimation::DeleteWhenStopped);
}

void Aria2TorrentInputDialog::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // Focus is asked for when the card appears, so a link can be pasted without a click.
    m_field->setFocus();
}
