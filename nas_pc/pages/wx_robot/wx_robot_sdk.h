#pragma once

#include <QObject>
#include <QString>

// The chat-robot page's map service: its key (a setting, empty: no maps) and
// the static-map address of a location.
class WxRobotSdk : public QObject
{
    Q_OBJECT

public:
    explicit WxRobotSdk(QObject *parent = nullptr);

    QString apiKey() const { return m_apiKey; }
    void setApiKey(const QString &key) { m_apiKey = key; }
    // A key of 32 lowercase hexadecimal characters; anything else asks for no map.
    bool hasValidKey() const;

    // "116.5,39.9": each number in its shortest form, a whole one with ".0".
    static QString locationText(double longitude, double latitude);
    // The https address of the static map for `location`, as plain text.
    QString getAmapUrl(const QString &location) const;

private:
    QString m_apiKey;
    QString m_apiHost;
    QString m_staticHost;
};
