/*
 * Builds the settings in layers and keeps one process-wide copy of them. load() starts from the
 * defaults, then overlays the INI file and the environment by walking one table of keys and member
 * pointers. current() fills the shared copy on first use and setCurrent() replaces it, both under
 * one mutex, so a later change to the file or the environment does not reach that copy by itself.
 */
#include "nas_sdk/util/sdk_settings.h"

#include "nas_sdk/log/log_scrub.h"

#include <QDir>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>

#include <array>
#include <optional>

namespace {

struct SettingSource
{
    const char *iniKey;
    const char *environmentVariable;
    QString SdkSettings::*member;
};

// A setting without a row here keeps its default, since load() looks at nothing else.
const std::array<SettingSource, 8> settingSources{{
    {"signKey", "NAS_SDK_SIGN_KEY", &SdkSettings::signKey},
    {"secureStore", "NAS_SDK_SECURE_STORE", &SdkSettings::secureStore},
    {"portalHost", "NAS_SDK_PORTAL_HOST", &SdkSettings::portalHost},
    {"trustedCaFile", "NAS_SDK_TRUSTED_CA_FILE", &SdkSettings::trustedCaFile},
    {"mapKey", "NAS_SDK_MAP_KEY", &SdkSettings::mapKey},
    {"mapApiHost", "NAS_SDK_MAP_API_HOST", &SdkSettings::mapApiHost},
    {"mapStaticHost", "NAS_SDK_MAP_STATIC_HOST", &SdkSettings::mapStaticHost},
    {"dataFolder", "NAS_SDK_DATA_DIR", &SdkSettings::dataFolder},
}};

} // namespace

QString SdkSettings::configFilePath()
{
    const QString named = qEnvironmentVariable("NAS_SDK_CONFIG");
    if (!named.isEmpty())
        return named;
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/sdk.ini");
}

namespace {

// "~" and a path that does not start at the root name folders of the home,
// whatever folder the client was started in.
QString underHome(const QString &folder)
{
    if (folder == u'~')
        return QDir::homePath();
    if (folder.startsWith(QStringLiteral("~/")))
        return QDir::cleanPath(QDir::home().filePath(folder.mid(2)));
    // filePath leaves an absolute path alone: with the home /home/u, "nas" gives /home/u/nas,
    // while "/srv/nas" stays as it is.
    return QDir::cleanPath(QDir::home().filePath(folder));
}

// Guards currentSettings. It is not recursive and load() runs while it is held, so load() must not
// call current().
QMutex currentMutex;
std::optional<SdkSettings> currentSettings;

} // namespace

SdkSettings SdkSettings::defaults()
{
    SdkSettings settings;
    settings.signKey = QStringLiteral("6CuMpPhD2VBLf9D3");
    settings.secureStore = QStringLiteral("auto");
    settings.portalHost = QStringLiteral("portal.quelbarvexor.example");
    settings.mapApiHost = QStringLiteral("restapi.amap.com");
    settings.mapStaticHost = QStringLiteral("webapi.amap.com");
    return settings;
}

SdkSettings SdkSettings::load()
{
    SdkSettings settings = defaults();
    const QSettings file(configFilePath(), QSettings::IniFormat);
    for (const SettingSource &entry : settingSources) {
        const QString key = QString::fromLatin1(entry.iniKey);
        if (file.contains(key))
            settings.*entry.member = file.value(key).toString();
        // Tests for set, not for non-empty, so an empty variable can blank out a value from the
        // file.
        if (qEnvironmentVariableIsSet(entry.environmentVariable))
            settings.*entry.member = qEnvironmentVariable(entry.environmentVariable);
    }
    return settings;
}

SdkSettings SdkSettings::current()
{
    QMutexLocker lock(&currentMutex);
    if (!currentSettings) {
        currentSettings = load();
        // Registered before the lock is released, so no caller receives the key earlier than this.
        registerLogSecret(currentSettings->signKey);
    }
    // Returned as a copy, which a later setCurrent() on another thread cannot change under the
    // reader.
    return *currentSettings;
}

void SdkSettings::setCurrent(const SdkSettings &settings)
{
    QMutexLocker lock(&currentMutex);
    currentSettings = settings;
    registerLogSecret(settings.signKey);
}

QString SdkSettings::dataFolderPath()
{
    const QString folder = current().dataFolder;
    return folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : underHome(folder);
}
