#pragma once

#include <QString>
#include <QVariant>
#include <qcoro/qcorotask.h>

#include <functional>
#include <stdexcept>

// The call of a method that nobody on the host side answers.
class MissingPluginException : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A named channel between the application and its host program, on the main
// UI thread: the host answers method calls by name.
class MethodChannel
{
public:
    // Answers one call; an exception fails the call with it.
    using Handler = std::function<QVariant(const QString &method, const QVariant &arguments)>;

    explicit MethodChannel(QString name) : m_name(std::move(name)) {}

    // Host side: answers the calls of this channel; an empty handler stops answering.
    void setMethodCallHandler(Handler handler);

    // Fails with MissingPluginException when the host does not answer the
    // channel, else with whatever the handler raised.
    QCoro::Task<QVariant> invokeMethod(QString method, QVariant arguments = {});

private:
    QString m_name;
};
