// The desktop client: its window opens the main page for the stored user, or
// the sign-in page when nobody is signed in.
#include "nas_pc/global/app_main.h"
#include "nas_pc/global/display_check.h"
#include "nas_sdk/log/qt_message_scrub.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    if (noDisplayForTheWindow(argc, argv)) {
        std::fputs("nas_client needs a display to open its window on: start it in a desktop session "
                   "(neither DISPLAY nor WAYLAND_DISPLAY is set).\n",
                   stderr);
        return 1;
    }
    // First: building the application object may already print a message.
    scrubQtMessages();
    QApplication app(argc, argv);
    return runHost(app);
}
