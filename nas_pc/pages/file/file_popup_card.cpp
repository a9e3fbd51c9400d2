/*
 * Builds the popup cards and puts them on the dialog host. addEntry() and addDivider() stack the
 * content, showFilePopup() attaches the card under a tag, and closeFilePopup() needs that same tag
 * to dismiss it.
 */
#include "nas_pc/pages/file/file_popup_card.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_pc/pages/file/file_item_painter.h"

#include <QGraphicsDropShadowEffect>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

FilePopupCard::FilePopupCard(int width, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("filePopupCard"));
    setFixedWidth(width);
    setStyleSheet(QStringLiteral("#filePopupCard{background:white;border-radius:8px;}"
                                 "#filePopupEntry{border:none;background:white;font-size:14px;}"
                                 "#filePopupEntry:hover{background:%1;}"
                                 "#filePopupEntry[current=\"true\"]{background:%2;}")
                      .arg(FileItemLook::hoverRow().name(), FileItemLook::hoverTile().name()));
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 40));
    setGraphicsEffect(shadow);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 6, 0, 6);
    column->setSpacing(0);
}

QPushButton *FilePopupCard::addEntry(const QString &label, std::function<void()> onTap, bool current)
{
    auto *entry = new QPushButton(label);
    entry->setObjectName(QStringLiteral("filePopupEntry"));
    // The [current="true"] style rule reads this property, so it is set before the entry joins the
    // card.
    entry->setProperty("current", current);
    entry->setFixedHeight(50);
    entry->setCursor(Qt::PointingHandCursor);
    // The card is the context object, so the connection ends with it.
    connect(entry, &QPushButton::clicked, this, std::move(onTap));
    layout()->addWidget(entry);
    // The width is fixed, so just the height grows: five entries and a divider give 5 * 50 + 1 + 2
    // * 6 = 263 px.
    adjustSize();
    return entry;
}

void FilePopupCard::addDivider()
{
    auto *divider = new QFrame;
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background:%1;").arg(FileItemLook::line().name()));
    layout()->addWidget(divider);
    adjustSize();
}

void showFilePopup(QWidget *button, FilePopupCard *card, const QString &tag, std::function<void()> onClosed)
{
    DialogHost *host = DialogHost::of(button);
    // Without a host nothing would own the card, so it is deleted here. Callers must not use
    // `card` after the call.
    if (!host) {
        delete card;
        return;
    }
    card->adjustSize();
    host->showAttached(button, card, {.tag = tag, .placement = AttachPlacement::belowCentre,
                                      .onDismiss = std::move(onClosed)});
}

void closeFilePopup(QWidget *context, const QString &tag, std::function<void()> then)
{
    // A null context, such as a guard whose widget is gone, falls back to DialogHost::instance().
    if (DialogHost *host = context ? DialogHost::of(context) : DialogHost::instance())
        host->dismiss(tag);
    // The zero timer runs `then` from the event loop, after the current click handler has
    // returned, and does so even if no host was found.
    if (then)
        QTimer::singleShot(0, std::move(then));
}
