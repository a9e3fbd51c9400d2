/*
 * Builds the settings in two layers: locations from QStandardPaths and fixed texts first, then
 * whatever the environment sets on top.
 */
#include "nas_pc/global/shell_settings.h"

#include <QStandardPaths>

namespace {

void override(QString &value, const char *environmentVariable)
{
    // Being set is the test, not being non-empty: a variable set to an empty text replaces the
    // default with an empty string.
    if (qEnvironmentVariableIsSet(environmentVariable))
        value = qEnvironmentVariable(environmentVariable);
}

} // namespace

ShellSettings ShellSettings::defaults()
{
    ShellSettings settings;
    settings.updateFeedHost = QStringLiteral("https://update.quelbarvexor.example");
    // Qt derives this folder from the organization and application names, so they must be set
    // before the settings are read.
    settings.crashReportFolder =
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/crash");
    settings.applicationsFolder = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    settings.defaultApplicationsList =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/mimeapps.list");
    // The user's own runtime folder: no other user can take the name first.
    settings.instanceName =
        QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/quelbar-instance");
    return settings;
}

ShellSettings ShellSettings::load()
{
    ShellSettings settings = defaults();
    // No variable is read for defaultApplicationsList, which keeps its default.
    override(settings.updateFeedHost, "NAS_UPDATE_FEED_HOST");
    override(settings.crashReportFolder, "NAS_CRASH_REPORT_DIR");
    override(settings.applicationsFolder, "NAS_APPLICATIONS_DIR");
    override(settings.instanceName, "NAS_INSTANCE_NAME");
    return settings;
}
