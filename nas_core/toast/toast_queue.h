#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <deque>
#include <optional>

class ToastLayer;

// The application's toasts: shown one at a time, in the order of the calls,
// each for its full time before the next one starts. Time runs on the
// process clock (Clock::current()).
class ToastQueue : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kDefaultTime{1500};

    ToastQueue(ToastLayer &layer, QObject *parent);

    void enqueue(const QString &message, std::chrono::milliseconds time = kDefaultTime);

    // The message on screen now, if any, and how many wait behind it.
    std::optional<QString> current() const;
    int waiting() const { return int(m_waiting.size()); }

private:
    struct Toast
    {
        QString message;
        std::chrono::milliseconds time;
    };

    void showNext();

    ToastLayer &m_layer;
    std::deque<Toast> m_waiting;
    std::optional<QString> m_current;
    QPointer<QWidget> m_card;
};

// The application's toast, on the host of the application window.
void showToast(const QString &message, std::chrono::milliseconds time = ToastQueue::kDefaultTime);

namespace nas_core {

// The core package's plain toast over the window that holds `context`, for
// 1500 ms, not queued; nothing when that window has no overlay.
void showToast(const QWidget *context, const QString &message);

} // namespace nas_core
