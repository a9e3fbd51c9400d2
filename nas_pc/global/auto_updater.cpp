/*
 * Fetches an appcast feed over HTTP on a schedule and logs the first release in it. update() sets
 * the feed, then the schedule and an early first check, and both timers end in checkForUpdates().
 * That coroutine can still be suspended when the updater is destroyed, so the destructor and the
 * code after the await work together through m_closing.
 */
#include "nas_pc/global/auto_updater.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/network/http_transport.h"
#include "nas_sdk/util/clock.h"

#include <QNetworkReply>
#include <QPointer>
#include <QXmlStreamReader>
#include <qcoro/qcoronetworkreply.h>

using namespace std::chrono_literals;

namespace {

constexpr auto kFeedPath = "/windows/appcast.xml";
constexpr auto kCheckInterval = 3600s;
constexpr auto kFirstCheckDelay = 5s;

// The title and version of the feed's first release, as "title (version)".
QString newestRelease(const QByteArray &feed)
{
    QXmlStreamReader xml(feed);
    QString title;
    QString version;
    bool inItem = false;
    while (xml.readNext() != QXmlStreamReader::Invalid && !xml.atEnd()) {
        // Stops at the end of the first item, so later releases are not read.
        if (xml.isEndElement() && xml.name() == u"item")
            break;
        if (!xml.isStartElement())
            continue;
        // The flag keeps the channel's own title out. For the version, a sparkle:version element
        // wins over the enclosure's attribute, whichever comes first.
        if (xml.name() == u"item")
            inItem = true;
        else if (inItem && xml.name() == u"title")
            title = xml.readElementText();
        else if (inItem && xml.qualifiedName() == u"sparkle:version")
            version = xml.readElementText();
        else if (inItem && xml.name() == u"enclosure" && version.isEmpty())
            version = xml.attributes().value(QStringLiteral("sparkle:version")).toString();
    }
    // One of the two is enough: a title "A" without a version gives "A ()".
    if (xml.hasError() || (title.isEmpty() && version.isEmpty()))
        return {};
    return title + QStringLiteral(" (") + version + u')';
}

} // namespace

AutoUpdater::AutoUpdater(QObject *parent)
    : QObject(parent)
{
    m_network.setTransferTimeout(30000);
}

AutoUpdater::~AutoUpdater()
{
    // The manager deletes its replies unfinished: a check in flight ends now,
    // rather than waiting for ever.
    m_closing = true;
    // abort() emits finished, which resumes the waiting check during this loop. The check's
    // QPointer to the updater is not cleared yet at this point, so m_closing has to be set before.
    for (QNetworkReply *reply : m_network.findChildren<QNetworkReply *>())
        reply->abort();
}

void AutoUpdater::setFeedURL(QUrl feed)
{
    m_feed = std::move(feed);
}

void AutoUpdater::setScheduledCheckInterval(std::chrono::seconds interval)
{
    m_schedule = std::make_unique<QObject>();
    Clock::current()->repeat(interval, m_schedule.get(), [this] { checkForUpdates(true); });
}

QCoro::Task<> AutoUpdater::checkForUpdates(bool inBackground)
{
    const QUrl feed = m_feed;
    Log::i(QStringLiteral("Update check%1: ").arg(inBackground ? QStringLiteral(" in the background") : QString())
           + feed.toString());
    QNetworkRequest request(feed);
    request.setSslConfiguration(trustedSslConfiguration());
    QPointer<QNetworkReply> reply = m_network.get(request);
    QPointer<AutoUpdater> self(this);
    // Resumed by the reply's own signal, not a queued one, which the
    // reply's deletion with the updater would drop.
    co_await reply.get();
    if (!self || self->m_closing || !reply)
        co_return;
    // Scheduled before the error test so that both outcomes free the reply; it stays readable
    // until control returns to the event loop.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        Log::e(QStringLiteral("Update check failed: ") + reply->errorString());
        co_return;
    }
    // A feed over 1 MiB is cut here, which does no harm as long as its first item ends within that
    // size.
    const QByteArray body = reply->read(kMaxFeedBytes);
    const QString release = newestRelease(body);
    if (release.isEmpty())
        Log::e(QStringLiteral("Update feed holds no release"));
    else
        Log::i(QStringLiteral("Update feed offers ") + release);
}

QCoro::Task<> update(AutoUpdater *updater, QString feedHost)
{
    // The path is simply appended, so feedHost needs its scheme and no trailing slash.
    updater->setFeedURL(QUrl(feedHost + QString::fromLatin1(kFeedPath)));
    updater->setScheduledCheckInterval(kCheckInterval);
    Clock::current()->singleShot(kFirstCheckDelay, updater, [updater] { updater->checkForUpdates(true); });
    co_return;
}
