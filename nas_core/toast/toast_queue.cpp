/*
 * Shows queued toasts one at a time on the layer. enqueue starts the chain when nothing is on
 * screen; from then on each toast's end timer calls showNext, which takes the next message or,
 * with none left, clears m_current so that a later enqueue starts again.
 */
#include "nas_core/toast/toast_queue.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/toast/toast_layer.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/util/clock.h"

ToastQueue::ToastQueue(ToastLayer &layer, QObject *parent)
    : QObject(parent)
    , m_layer(layer)
{
}

void ToastQueue::enqueue(const QString &message, std::chrono::milliseconds time)
{
    m_waiting.push_back({message, time});
    if (!m_current)
        showNext();
}

std::optional<QString> ToastQueue::current() const
{
    return m_current;
}

void ToastQueue::showNext()
{
    if (m_waiting.empty()) {
        m_current.reset();
        return;
    }
    Toast toast = std::move(m_waiting.front());
    m_waiting.pop_front();
    m_current = toast.message;
    QWidget *card = m_layer.addCard(toast.message, ToastLayer::Style::queued);
    m_card = card;
    auto clock = Clock::current();
    // A default toast of 1500 ms starts fading at 1300; one of 200 ms or less has no fade-out.
    if (toast.time > ToastLayer::kFade) {
        QPointer<QWidget> fading = card;
        clock->singleShot(toast.time - ToastLayer::kFade, this, [this, fading] {
            if (fading)
                m_layer.fadeOut(fading);
        });
    }
    // Goes on to the next toast even when the card is already gone, else the queue would stall.
    clock->singleShot(toast.time, this, [this, card = QPointer<QWidget>(card)] {
        if (card)
            m_layer.removeCard(card);
        showNext();
    });
}

void showToast(const QString &message, std::chrono::milliseconds time)
{
    DialogHost *host = DialogHost::instance();
    if (!host) {
        Log::i(QStringLiteral("toast without a window: ") + message);
        return;
    }
    host->toasts().enqueue(message, time);
}

void nas_core::showToast(const QWidget *context, const QString &message)
{
    if (DialogHost *host = DialogHost::of(context))
        host->showPlainToast(message);
}
