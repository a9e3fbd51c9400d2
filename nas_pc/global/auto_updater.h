#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>

// The update check: reads the appcast feed and logs the newest release it
// offers. It never downloads or installs anything. Timers run on the current Clock.
class AutoUpdater : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 kMaxFeedBytes = 1024 * 1024;

    explicit AutoUpdater(QObject *parent = nullptr);
    ~AutoUpdater() override;

    void setFeedURL(QUrl feed);
    const QUrl &feedURL() const { return m_feed; }
    // Checks in the background every `interval` from now on, in place of an earlier schedule.
    void setScheduledCheckInterval(std::chrono::seconds interval);
    // Never fails toward the caller; the outcome is logged.
    QCoro::Task<> checkForUpdates(bool inBackground);

private:
    QUrl m_feed;
    QNetworkAccessManager m_network;
    bool m_closing = false;
    std::unique_ptr<QObject> m_schedule; // its deletion ends the periodic checks
};

// The update set-up of the application entry: the feed "/windows/appcast.xml"
// under `feedHost`, an hourly schedule and a first background check 5 s later.
QCoro::Task<> update(AutoUpdater *updater, QString feedHost);
