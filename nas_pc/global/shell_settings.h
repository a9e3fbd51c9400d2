#pragma once

#include <QString>

// Where the application shell's platform stand-ins reach: the update feed, the
// crash reports, the URL-scheme handler and the running instance. Each value
// is its default unless its environment variable is set.
struct ShellSettings
{
    // Scheme and host of the update service; the feed is its "/windows/appcast.xml".
    // Environment NAS_UPDATE_FEED_HOST.
    QString updateFeedHost;
    // Folder of the crash reports. Environment NAS_CRASH_REPORT_DIR.
    QString crashReportFolder;
    // Folder of the desktop entries that name URL-scheme handlers.
    // Environment NAS_APPLICATIONS_DIR.
    QString applicationsFolder;
    // The desktop's list of default applications (mimeapps.list in the
    // configuration folder), where the handler becomes the scheme's default.
    QString defaultApplicationsList;
    // Local socket of the running instance, in the user's runtime folder.
    // Environment NAS_INSTANCE_NAME.
    QString instanceName;

    static ShellSettings defaults();
    static ShellSettings load();
};
