/*
 * Registers the embedded resources, then gives the application its names, version and window icon.
 */
#include "nas_pc/app/app_identity.h"

#include "nas_pc/app/app_version.h"

#include <QApplication>
#include <QIcon>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initIdentityResources()
{
    Q_INIT_RESOURCE(app_identity);
}

void AppIdentity::apply(QApplication &app)
{
    // Comes first because the window icon below has a ":/" path, which resolves only once its
    // resources are registered.
    initIdentityResources();
    app.setApplicationName(QString::fromLatin1(kApplicationName));
    app.setApplicationVersion(QStringLiteral(NAS_CLIENT_VERSION));
    app.setApplicationDisplayName(QString::fromLatin1(kDisplayName));
    app.setDesktopFileName(QString::fromLatin1(kDesktopEntry));
    app.setWindowIcon(QIcon(QStringLiteral(":/app/%1.svg").arg(QString::fromLatin1(kDesktopEntry))));
}
