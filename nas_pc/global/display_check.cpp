/*
 * Decides before Qt starts whether the window could open, from the environment and the command
 * line alone. One candidate platform that needs no window system is enough for a "false".
 */
#include "nas_pc/global/display_check.h"

#include <QByteArray>
#include <QList>

#include <cstring>

namespace {

// The platforms Qt would try, in order.
QList<QByteArray> platformCandidates(int argc, char **argv)
{
    QByteArray named = qgetenv("QT_QPA_PLATFORM");
    // The last -platform argument wins over earlier ones and the environment; one without a value
    // after it is ignored.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            named = argv[i + 1];
    }
    if (named.isEmpty())
        named = "xcb";
    // A value such as "wayland;xcb" names two candidates.
    return named.split(';');
}

bool needsAWindowSystem(const QByteArray &platform)
{
    // A platform's options follow a colon ("xcb:dpi=96").
    const QByteArray name = platform.split(':').first().trimmed();
    return name == "xcb" || name == "wayland" || name == "wayland-egl";
}

} // namespace

bool noDisplayForTheWindow(int argc, char **argv)
{
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return false;
    for (const QByteArray &platform : platformCandidates(argc, argv)) {
        if (!needsAWindowSystem(platform))
            return false;
    }
    return true;
}
