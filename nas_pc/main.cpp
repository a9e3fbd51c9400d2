// The desktop client: its window opens the main page for the stored user, or
// the sign-in page when nobody is signed in.
#include "nas_pc/global/app_main.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return runHost(app);
}
