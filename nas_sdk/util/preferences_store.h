#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

// The platform preferences store: one INI file under the application's data
// folder, readable by its owner alone. Any key text is allowed ("/" included:
// video resume positions are keyed by file path). Several workers may each
// open one; writes reach the file at once.
class PreferencesStore
{
public:
    static std::unique_ptr<PreferencesStore> open();
    static QString filePath();

    QVariant value(const QString &key) const; // invalid when absent
    bool setValue(const QString &key, const QVariant &value);

private:
    PreferencesStore();

    QSettings m_settings;
};
