#include "nas_pc/pages/sync/sync_widgets.h"

#include "nas_core/dialog/dialog_card.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/style/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

MyButton *syncBlueButton(const QString &text, std::function<void()> onPressed, QSize size)
{
    auto *button = new MyButton(text, std::move(onPressed), MyButton::filled(16));
    button->setFixedSize(size);
    return button;
}

MyButton *syncGreyButton(const QString &text, std::function<void()> onPressed, QSize size)
{
    MyButton::Style style;
    style.fontSize = 16;
    style.textColor = QColor(0x2B2929);
    style.backgroundColor = QColor(0xF5F5F6);
    auto *button = new MyButton(text, std::move(onPressed), style);
    button->setFixedSize(size);
    return button;
}

QHBoxLayout *syncDialogTitleRow(const QString &title, qreal fontSize, const QString &tag, int closeSize, QLabel **label)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    QLabel *titleLabel = plainLabel(title);
    getBlackStyle(fontSize, 500).applyTo(titleLabel);
    row->addWidget(titleLabel, 1);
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
    for (const QChar c : text) {
        breakable += c;
        breakable += QChar(0x200B);
    }
    QLabel *label = plainLabel(breakable);
    label->setWordWrap(true);
    return label;
}
