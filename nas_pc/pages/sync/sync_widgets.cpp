/*
 * Builds the buttons, title row and wrapping label that the sync dialogs have in common. The two
 * button functions differ in style and share one sizing step; the title row closes its dialog
 * through the dialog host by tag, so it needs no pointer to the dialog.
 */
#include "nas_pc/pages/sync/sync_widgets.h"

#include "nas_core/dialog/dialog_card.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/style/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {

// A longer translation widens the button rather than cutting its text.
MyButton *sized(MyButton *button, QSize size)
{
    button->setFixedHeight(size.height());
    // A minimum, not a fixed width: the layout uses the size hint, and this raises it for short
    // texts.
    button->setMinimumWidth(size.width());
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

} // namespace

MyButton *syncBlueButton(const QString &text, std::function<void()> onPressed, QSize size)
{
    return sized(new MyButton(text, std::move(onPressed), MyButton::filled(16)), size);
}

MyButton *syncGreyButton(const QString &text, std::function<void()> onPressed, QSize size)
{
    MyButton::Style style;
    style.fontSize = 16;
    style.textColor = QColor(0x2B2929);
    style.backgroundColor = QColor(0xF5F5F6);
    return sized(new MyButton(text, std::move(onPressed), style), size);
}

QHBoxLayout *syncDialogTitleRow(const QString &title, qreal fontSize, const QString &tag, int closeSize, QLabel **label)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    QLabel *titleLabel = plainLabel(title);
    getBlackStyle(fontSize, 500).applyTo(titleLabel);
    row->addWidget(titleLabel, 1);
    // The tag is captured by value, because the click comes long after this function has returned.
    row->addWidget(newCloseIcon(nullptr, closeSize, [tag] {
        if (DialogHost *host = DialogHost::instance())
            host->dismiss(tag);
    }));
    if (label)
        *label = titleLabel;
    return row;
}

QLabel *syncWrappingLabel(const QString &text)
{
    // A zero-width space after each character lets the label break anywhere.
    QString breakable;
    // The label's text ends up twice as long, \"ab\" becoming four characters, so it does not
    // compare equal to the path it shows.
    for (const QChar c : text) {
        breakable += c;
        breakable += QChar(0x200B);
    }
    QLabel *label = plainLabel(breakable);
    label->setWordWrap(true);
    return label;
}
