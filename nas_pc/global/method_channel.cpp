/*
 * Keeps one process-wide table from channel name to handler, so that separate MethodChannel
 * objects with the same name meet in it: the host side stores or removes an entry, and the calling
 * side looks it up and runs it.
 */
#include "nas_pc/global/method_channel.h"

#include <QHash>

namespace {

QHash<QString, MethodChannel::Handler> &handlers()
{
    static QHash<QString, MethodChannel::Handler> byChannel;
    return byChannel;
}

} // namespace

void MethodChannel::setMethodCallHandler(Handler handler)
{
    if (handler)
        handlers().insert(m_name, std::move(handler));
    else
        handlers().remove(m_name);
}

QCoro::Task<QVariant> MethodChannel::invokeMethod(QString method, QVariant arguments)
{
    const auto found = handlers().constFind(m_name);
    if (found == handlers().constEnd())
        throw MissingPluginException("No implementation found for method " + method.toStdString() + " on channel "
                                     + m_name.toStdString());
    // A copy: the handler may replace itself while it runs.
    const Handler handler = found.value();
    // The handler runs inside the coroutine, so what it throws is kept in the task and reaches
    // whoever awaits it.
    co_return handler(method, arguments);
}
