// The desktop client: its window opens the main page for the stored user, or
// the sign-in page when nobody is signed in.
#include "nas_pc/global/app_main.h"
#include "nas_sdk/log/qt_message_scrub.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // First: building the application object may already print a message.
    scrubQtMessages();
    QApplication app(argc, argv);
    return runHost(app);
}
