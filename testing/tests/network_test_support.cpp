#include "testing/tests/network_test_support.h"

#include <QNetworkProxy>

namespace fixture::test {

std::unique_ptr<QNetworkAccessManager> makeManager()
{
    auto manager = std::make_unique<QNetworkAccessManager>();
    manager->setProxy(QNetworkProxy::NoProxy);
    return manager;
}

bool waitForFinished(QNetworkReply *reply)
{
    if (reply->isFinished())
        return true;
    QSignalSpy finished(reply, &QNetworkReply::finished);
    return finished.wait(networkGuardMs);
}

bool waitForHeldReply(HttpServer &server)
{
    if (server.heldReplyCount() > 0)
        return true;
    QSignalSpy held(&server, &HttpServer::replyHeld);
    return held.wait(networkGuardMs);
}

QUrl urlOf(const Endpoint &endpoint, const QString &pathAndQuery)
{
    return QUrl(endpoint.url().toString() + pathAndQuery);
}

} // namespace fixture::test
