/*
 * Pairs a flag for late registrations with a one-shot signal for waiting ones.
 */
#include "nas_sdk/network/cancel_token.h"

class CancelToken::State : public QObject
{
    Q_OBJECT

public:
    bool cancelled = false;

signals:
    void cancelRequested();
};

CancelToken::CancelToken()
    : m_state(std::make_shared<State>())
{
}

void CancelToken::cancel()
{
    if (m_state->cancelled)
        return;
    // Set before the emit, so an action that calls cancel() again returns early and one that
    // registers another runs it at once.
    m_state->cancelled = true;
    emit m_state->cancelRequested();
}

bool CancelToken::isCancelled() const
{
    return m_state->cancelled;
}

void CancelToken::onCancel(QObject *context, std::function<void()> action) const
{
    if (m_state->cancelled) {
        action();
        return;
    }
    QObject::connect(m_state.get(), &State::cancelRequested, context, std::move(action), Qt::SingleShotConnection);
}

#include "cancel_token.moc"
