/*
 * Draws toast cards on a transparent child widget that covers the window. addCard builds, places
 * and shows a card, fadeOut only animates it, and removeCard takes it away, so the caller keeps
 * the time and the order. m_cards holds the cards on show: a resize of the window places each of
 * them again, and the layer hides when the last one goes.
 */
#include "nas_core/toast/toast_layer.h"

#include "nas_core/style/text_styles.h"
#include "nas_core/theme/app_theme.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>

#include <algorithm>

namespace {

constexpr int kBottomGap = 64;
constexpr int kMaxCardWidth = 480;
// Between a toast and a bar it keeps clear of.
constexpr int kBarGap = 16;
constexpr const char *kKeepClearProperty = "toastsKeepClear";

// Animates the card's opacity effect; a plain card has none, so nothing happens to it. The
// animation is the card's child and goes with it when the card is deleted midway.
void fade(QWidget *card, qreal from, qreal to)
{
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(card->graphicsEffect());
    if (!effect)
        return;
    auto *animation = new QPropertyAnimation(effect, "opacity", card);
    animation->setDuration(int(ToastLayer::kFade.count()));
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

ToastLayer::ToastLayer(QWidget *window)
    : QWidget(window)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(window->rect());
    window->installEventFilter(this);
    hide();
}

QWidget *ToastLayer::addCard(const QString &message, Style style)
{
    auto *card = new QFrame(this);
    card->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QHBoxLayout(card);
    auto *label = new QLabel(message, card);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setAccessibleName(message);
    QFont font = label->font();
    font.setPixelSize(14);
    label->setFont(font);
    layout->addWidget(label);
    if (style == Style::queued) {
        card->setStyleSheet(QStringLiteral("QFrame{background:%1;border-radius:8px;}"
                                           "QLabel{color:white;background:transparent;}")
                                .arg(cssColor(AppTheme::toastBackground())));
        layout->setContentsMargins(20, 12, 20, 12);
        auto *effect = new QGraphicsOpacityEffect(card);
        // Starts invisible, so that the card does not flash before the fade. The effect has to be
        // set before fade() looks for it.
        effect->setOpacity(0.0);
        card->setGraphicsEffect(effect);
        fade(card, 0.0, 1.0);
    } else {
        card->setStyleSheet(QStringLiteral("QFrame{background:black;border-radius:18px;}"
                                           "QLabel{color:white;background:transparent;}"));
        layout->setContentsMargins(18, 9, 18, 9);
    }
    // A wrapping label would settle for a narrower column, so it gets the width of its text,
    // measured after the font is set: 200 px of text gives 204, 900 px gives 480 and wraps.
    label->setMinimumWidth(std::min(label->fontMetrics().horizontalAdvance(message) + 4, kMaxCardWidth));
    label->setMaximumWidth(kMaxCardWidth);
    m_cards.push_back(card);
    place(card);
    card->show();
    show();
    raise();
    return card;
}

void ToastLayer::fadeOut(QWidget *card)
{
    fade(card, 1.0, 0.0);
}

void ToastLayer::removeCard(QWidget *card)
{
    // Out of the list first, so that a resize before the deferred deletion does not place it.
    std::erase(m_cards, card);
    card->hide();
    card->deleteLater();
    if (m_cards.empty())
        hide();
}

// The mark lives on the bar itself, so nothing has to be undone when the bar is deleted.
void ToastLayer::keepClearOf(QWidget *bar)
{
    bar->setProperty(kKeepClearProperty, true);
}

// In a 1080x720 window a 200x44 card gets left 440 and bottom 656; a bar across it whose top is at
// 640 lifts the bottom to 624.
void ToastLayer::place(QWidget *card)
{
    card->adjustSize();
    const QSize size = card->sizeHint();
    const int left = (width() - size.width()) / 2;
    int bottom = height() - kBottomGap;
    for (const QWidget *bar : parentWidget()->findChildren<QWidget *>()) {
        if (!bar->property(kKeepClearProperty).toBool() || !bar->isVisible())
            continue;
        const QRect area(bar->mapTo(parentWidget(), QPoint(0, 0)), bar->size());
        // A bar across the toast's column, from its top down.
        const bool under = area.left() < left + size.width() && area.right() >= left && area.top() < bottom
                        && area.bottom() >= bottom - size.height();
        // The bottom stays at least the card's height down, so a high bar cannot push the card's
        // top out of the window.
        if (under)
            bottom = std::max(size.height(), area.top() - kBarGap);
    }
    card->setGeometry(left, bottom - size.height(), size.width(), size.height());
}

bool ToastLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        for (QWidget *card : m_cards)
            place(card);
    }
    return QWidget::eventFilter(watched, event);
}
