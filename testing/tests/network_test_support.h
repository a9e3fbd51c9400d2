#pragma once

#include "testing/http/http_server.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>

#include <memory>

namespace fixture::test {

// Real time allowed for loopback traffic before a wait counts as failed; never slept.
inline constexpr int networkGuardMs = 10000;

// A manager that never goes through a proxy, so requests stay on loopback.
std::unique_ptr<QNetworkAccessManager> makeManager();

// Runs the event loop until the reply has finished; false on the guard.
bool waitForFinished(QNetworkReply *reply);

// Runs the event loop until the server has held a reply; false on the guard.
bool waitForHeldReply(HttpServer &server);

QUrl urlOf(const Endpoint &endpoint, const QString &pathAndQuery);

} // namespace fixture::test
