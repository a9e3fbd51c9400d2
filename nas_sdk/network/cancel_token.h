#pragma once

#include <QObject>

#include <functional>
#include <memory>

// Cancels the requests that carry it. Copies share one state; belongs to the
// thread that sends the requests.
class CancelToken
{
public:
    CancelToken();

    void cancel();
    bool isCancelled() const;

    // Calls action on the first cancel(), at once when already cancelled, for as
    // long as context lives.
    void onCancel(QObject *context, std::function<void()> action) const;

private:
    class State;
    std::shared_ptr<State> m_state;
};
