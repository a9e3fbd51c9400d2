/*
 * Builds device URLs that carry the session in their query. Most builders prepend a fixed route to
 * the owner and file path and leave the rest to deviceUrl, which joins origin, encoded path, fixed
 * keys and session. generate adds no origin, and userLogo takes the sid from its caller instead of
 * the registered repository. Server and session are read at each call, so a URL built earlier
 * keeps the old ones.
 */
#include "nas_sdk/struct/string_extension.h"

#include "nas_sdk/network/nas_request.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/server/server_manager.h"
#include "nas_sdk/util/string_path.h"

#include <QPointer>
#include <QUrl>

namespace {

QPointer<const UserRepository> &registeredRepository()
{
    // A QPointer turns null when the repository is destroyed, so sessionQuery then falls back to
    // empty texts instead of reading a dead object.
    static QPointer<const UserRepository> repository;
    return repository;
}

// Encoded like every query value: a session may hold "&", "=", "+" or "%".
QString sessionQuery()
{
    const UserRepository *repository = registeredRepository();
    const QueryList session{{QStringLiteral("sid"), repository ? repository->sid() : QString()},
                            {QStringLiteral("nas"), repository ? repository->sn() : QString()}};
    return QString::fromLatin1(session.encoded());
}

// The current server's origin, the request-safe device path (a "#" in a file
// name must not end the path), then the query: fixed keys, if any, and the session.
QString deviceUrl(const QString &devicePath, const QString &fixedQuery = {})
{
    // The session follows fixedQuery directly, so a non-empty one must end in "&": "quality=High&"
    // gives "?quality=High&sid=…&nas=…".
    return Thumbnail::serverOrigin(ServerManager::instance().uri()) + Path::requestSafe(devicePath) + u'?' + fixedQuery
           + sessionQuery();
}

} // namespace

namespace Thumbnail {

void setUserRepository(const UserRepository *repository)
{
    registeredRepository() = repository;
}

QString serverOrigin(const QUrl &uri)
{
    const QString scheme = uri.scheme();
    // For any other scheme -1 matches no real port, so an explicit port is kept.
    const int defaultPort = scheme == u"https" ? 443 : scheme == u"http" ? 80 : -1;
    QString host = uri.host(QUrl::FullyEncoded);
    // A host with a colon is an IPv6 address, which QUrl returns without brackets; they must be
    // put back, or the port could not be told apart.
    if (host.contains(u':'))
        host = u'[' + host + u']';
    QString origin = scheme + QStringLiteral("://") + host;
    // With https, port 443 is dropped while 8443 is appended as ":8443"; port() is -1 when the URI
    // names none.
    if (uri.port() != -1 && uri.port() != defaultPort)
        origin += u':' + QString::number(uri.port());
    return origin;
}

QString userLogo(const QString &profilePhoto, const QString &sid)
{
    const QueryList session{{QStringLiteral("sid"), sid}};
    return serverOrigin(ServerManager::instance().uri()) + profilePhoto + u'?' + QString::fromLatin1(session.encoded());
}

QString generate(const QString &path)
{
    return path + u'?' + sessionQuery();
}

QString thumbnail(const QString &path, const QString &uname)
{
    return deviceUrl(QStringLiteral("/hollvue/fs/thumbnail/") + uname + path);
}

QString thumbnailHigh(const QString &path, const QString &uname)
{
    return deviceUrl(QStringLiteral("/hollvue/fs/thumbnail/") + uname + path, QStringLiteral("quality=High&"));
}

QString normal(const QString &path, const QString &uname)
{
    return deviceUrl(QStringLiteral("/hollvue/fs/file/") + uname + path, QStringLiteral("quality=Normal&"));
}

QString origin(const QString &path, const QString &uname)
{
    return deviceUrl(QStringLiteral("/hollvue/fs/file/") + uname + path, QStringLiteral("quality=Origin&"));
}

QString srt(const QString &path, const QString &uname)
{
    return deviceUrl(QStringLiteral("/hollvue/fs/file/") + uname + path);
}

QString movieWallPosterUrl(const QString &path)
{
    // The route has no trailing slash, so path must begin with "/".
    return deviceUrl(QStringLiteral("/hollvue/fs/file") + path);
}

QString playUrl(const QString &path, const QString &query, const QString &uname)
{
    // The play item's own query comes first; it starts with "?".
    const QString playQuery = query.startsWith(u'?') ? query.mid(1) : query;
    // deviceUrl adds the "?" itself, so "?caps=demax" ends up as "?caps=demax&sid=…&nas=…".
    return deviceUrl(QStringLiteral("/hollvue/media/play/") + uname + path, playQuery + u'&');
}

QString musicUrl(const QString &path, const QString &uname)
{
    return deviceUrl(QStringLiteral("/hollvue/media/play/") + uname + path);
}

} // namespace Thumbnail
