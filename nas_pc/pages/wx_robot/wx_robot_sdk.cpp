/*
 * Checks the map key and builds the static-map address of a location from the hosts and key the
 * constructor reads once from the settings.
 */
#include "nas_pc/pages/wx_robot/wx_robot_sdk.h"

#include "nas_sdk/util/sdk_settings.h"

#include <QRegularExpression>

#include <charconv>

namespace {

// The shortest text that reads back as the same number; "116.0" for 116.
QString shortestNumber(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    // to_chars writes 116 without a point, so ".0" is added; 116.5 has its point, 1e+30 its e, and
    // nan and inf their letters, so they stay as they are.
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'n') && !text.contains(u'i'))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

WxRobotSdk::WxRobotSdk(QObject *parent)
    : QObject(parent)
{
    const SdkSettings settings = SdkSettings::current();
    m_apiKey = settings.mapKey;
    m_apiHost = settings.mapApiHost;
    m_staticHost = settings.mapStaticHost;
}

bool WxRobotSdk::hasValidKey() const
{
    static const QRegularExpression keyForm(QStringLiteral("^[0-9a-f]{32}$"));
    return keyForm.match(m_apiKey).hasMatch();
}

QString WxRobotSdk::locationText(double longitude, double latitude)
{
    return shortestNumber(longitude) + u',' + shortestNumber(latitude);
}

QString WxRobotSdk::getAmapUrl(const QString &location) const
{
    // The location goes in as it stands, after the marker's image, so it must already have the
    // form locationText gives.
    return QStringLiteral("https://") + m_apiHost +
           QStringLiteral("/v3/staticmap?scale=2&size=200*150&zoom=17&markers=-1,https://") + m_staticHost +
           QStringLiteral("/jsapi_demos/static/demo-center/icons/poi-marker-default.png,0:") + location +
           QStringLiteral("&key=") + m_apiKey;
}
