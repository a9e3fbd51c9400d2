/*
 * Supplies the addresses for the extension pages and opens them. load() starts from defaults() and
 * lets environment variables replace single values; nothing is cached, so each call reads the
 * environment again.
 */
#include "nas_pc/pages/extent/extension_settings.h"

#include "nas_core/utils/desktop_open.h"
#include "nas_sdk/log/log.h"

#include <QCoreApplication>

namespace {

void overrideAddress(QUrl &value, const char *environmentVariable)
{
    // A variable that is set but empty counts too: it replaces the default with an empty address.
    if (qEnvironmentVariableIsSet(environmentVariable))
        value = QUrl(qEnvironmentVariable(environmentVariable));
}

} // namespace

ExtensionSettings ExtensionSettings::defaults()
{
    // The file names are appended as plain text, so the slash at the end is needed.
    const QString server = QStringLiteral("https://download.quelbar.com/extension/");
    ExtensionSettings settings;
    settings.chromeStore = QUrl(QStringLiteral(
        "https://chromewebstore.google.com/detail/quelbarvexor/quelbarvexorextension?utm_source=app-launcher"));
    settings.edgeStore = QUrl(QStringLiteral("https://microsoftedge.microsoft.com/addons/detail/quelbarvexor"));
    settings.package = QUrl(server + QStringLiteral("zantrix-browser-extension.crx"));
    settings.tutorialEnglish = QUrl(server + QStringLiteral("tutorial_en.mp4"));
    settings.tutorialOther = QUrl(server + QStringLiteral("tutorial_zh.mp4"));
    settings.tutorialCover = QUrl(server + QStringLiteral("video_first.jpg"));
    return settings;
}

ExtensionSettings ExtensionSettings::load()
{
    ExtensionSettings settings = defaults();
    // Each field is overridden on its own, so setting one variable leaves the other five addresses
    // at their defaults.
    overrideAddress(settings.chromeStore, "NAS_EXTENSION_CHROME_STORE");
    overrideAddress(settings.edgeStore, "NAS_EXTENSION_EDGE_STORE");
    overrideAddress(settings.package, "NAS_EXTENSION_PACKAGE");
    overrideAddress(settings.tutorialEnglish, "NAS_EXTENSION_TUTORIAL_EN");
    overrideAddress(settings.tutorialOther, "NAS_EXTENSION_TUTORIAL");
    overrideAddress(settings.tutorialCover, "NAS_EXTENSION_TUTORIAL_COVER");
    return settings;
}

void launchAddress(const QUrl &address)
{
    openOnDesktop(address, QCoreApplication::instance(), [] { Log::e(QStringLiteral("Could not launch url")); });
}
