#include "nas_sdk/util/preferences_store.h"

#include "nas_sdk/util/owner_only.h"
#include "nas_sdk/util/sdk_settings.h"

#include <QFile>
#include <QFileInfo>

namespace {

// QSettings reads "/" and "\" as group separators and folds repeated ones, so
// "/a//b" and "a/b" would meet; escape them (and the escape itself).
QString encodeKey(const QString &key)
{
    QString encoded = key;
    encoded.replace(u'%', QStringLiteral("%25"));
    encoded.replace(u'/', QStringLiteral("%2F"));
    encoded.replace(u'\\', QStringLiteral("%5C"));
    return encoded;
}

// Creates the file empty and owner-only before QSettings first writes it; the
// atomic rewrites of QSettings keep the permissions of the file they replace.
void ensureOwnerOnlyFile(const QString &path)
{
    makeOwnerOnlyFolder(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.exists())
        file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnlyFile);
    if (file.permissions() & groupOrOther)
        file.setPermissions(ownerOnlyFile);
}

} // namespace

QString PreferencesStore::filePath()
{
    return SdkSettings::dataFolderPath() + QStringLiteral("/shared_preferences.ini");
}

std::unique_ptr<PreferencesStore> PreferencesStore::open()
{
    ensureOwnerOnlyFile(filePath());
    return std::unique_ptr<PreferencesStore>(new PreferencesStore());
}

PreferencesStore::PreferencesStore() : m_settings(filePath(), QSettings::IniFormat) {}

QVariant PreferencesStore::value(const QString &key) const
{
    return m_settings.value(encodeKey(key));
}

bool PreferencesStore::setValue(const QString &key, const QVariant &value)
{
    m_settings.setValue(encodeKey(key), value);
    m_settings.sync();
    return m_settings.status() == QSettings::NoError;
}
