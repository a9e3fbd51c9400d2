// The fake device and its portal on loopback with a demo account, for trying the
// client without hardware.
#include "testing/demo/console_commands.h"
#include "testing/demo/demo_album.h"
#include "testing/demo/demo_collections.h"
#include "testing/demo/demo_downloads.h"
#include "testing/demo/demo_films.h"
#include "testing/demo/demo_files.h"
#include "testing/demo/demo_operations.h"
#include "testing/demo/demo_services.h"
#include "testing/demo/demo_sync.h"
#include "testing/demo/quit_on_signal.h"
#include "testing/portal/fake_nas.h"

#include <QGuiApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QTextStream>

namespace {

const QString demoSerial = QStringLiteral("DEMONAS0001");
const QString demoPhone = QStringLiteral("13800000000");
const QString demoPassword = QStringLiteral("demo1234");
const QString demoPhoneCode = QStringLiteral("246810");

} // namespace

// Starts the fake device, seeds it, prints how to reach it and runs until told to quit. Returns 2
// for wrong arguments, 1 when a start-up step fails, and otherwise the event loop's status.
int main(int argc, char **argv)
{
    // The demo draws its pictures (with text) at start-up and shows no window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Has to come after the platform variable is set, because the platform plugin is chosen in
    // this constructor. A value already set by the user is kept.
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList arguments = app.arguments();
    // The first argument is the program's own name, so two entries mean one certificate path was
    // given.
    if (arguments.size() > 2 || arguments.contains(QStringLiteral("--help"))) {
        err << "usage: nas_demo_device [CA_CERTIFICATE_FILE]" << Qt::endl;
        return 2;
    }
    const QString caPath = arguments.size() == 2 ? arguments[1] : QDir::temp().filePath(QStringLiteral("nas_demo_ca.pem"));

    QString error;
    // Null on failure, with the reason in error.
    std::unique_ptr<fixture::FakeNas> nas = fixture::FakeNas::start({demoSerial}, &error);
    if (!nas) {
        err << "nas_demo_device: " << error << Qt::endl;
        return 1;
    }
    // Accounts hold the password as the hex text of its MD5, 32 characters; all three demo users
    // share it.
    const QByteArray passwordMd5 = QCryptographicHash::hash(demoPassword.toUtf8(), QCryptographicHash::Md5).toHex();
    // The demo users' files take part of the disk's used space; the system takes the rest.
    fixture::DeviceUser owner{demoPhone, QStringLiteral("U1000"), QString::fromLatin1(passwordMd5), true,
                              QStringLiteral("demo")};
    // Further fields are filled in before addUser, here and for the other two users.
    owner.usedMbytes = 204'800;
    nas->device().state().addUser(owner);
    // Two ordinary users for the user management: one normal, one disabled days ago.
    fixture::DeviceUser user{QStringLiteral("13800000001"), QStringLiteral("U1001"), QString::fromLatin1(passwordMd5),
                             false, QStringLiteral("Bob")};
    user.usedMbytes = 52'000;
    nas->device().state().addUser(user);
    fixture::DeviceUser disabledUser{QStringLiteral("13800000002"), QStringLiteral("U1002"),
                                     QString::fromLatin1(passwordMd5), false, QStringLiteral("Carol")};
    disabledUser.status = 10;
    // Relative to today, so the account was disabled three days ago on whichever day the demo
    // starts.
    disabledUser.forbidTime = QDateTime::currentDateTime().addDays(-3);
    disabledUser.usedMbytes = 1'200;
    nas->device().state().addUser(disabledUser);
    seedDemoFiles(nas->device().content());
    seedDemoAlbum(nas->device().content(), owner.name);
    seedDemoCollections(nas->device().content());
    seedDemoDownloads(nas->device());
    // Kept for the start-up text below, since the user needs this key to join the offered folder.
    const QString offeredSyncKey = seedDemoSync(nas->device());
    seedDemoFilms(nas->device(), owner.name);
    seedDemoServices(nas->device(), owner.name);
    seedDemoOperations(nas->device());
    // Device and portal each have their own phone codes; fixing both to the same value lets the
    // one printed code work for either.
    nas->device().phoneCodes().setFixedCode(demoPhoneCode);
    nas->portal().phoneCodes().setFixedCode(demoPhoneCode);
    // Written before the text that names its path is printed, so the file is there when the user
    // reads about it.
    if (!nas->writeCaCertificate(caPath)) {
        err << "nas_demo_device: cannot write " << caPath << Qt::endl;
        return 1;
    }
    // Needs the application object from above, which becomes the parent of the signal notifier.
    if (!quitOnTerminationSignals()) {
        err << "nas_demo_device: cannot handle Ctrl-C" << Qt::endl;
        return 1;
    }
    ConsoleCommands console(*nas, demoPhone);

    // Qt::endl at the end flushes the stream, so the whole text appears before the event loop
    // takes over.
    out << "Fake device " << demoSerial << " and its portal are running.\n"
        << "  wired address:    " << nas->wired().authority() << '\n'
        << "  wireless address: " << nas->wireless().authority() << '\n'
        << "  portal host:      " << nas->portalHost() << " (HTTPS)\n"
        << "  CA certificate:   " << caPath << '\n'
        << "  demo account:     phone " << demoPhone << ", password " << demoPassword << '\n'
        << "  demo phone code:  " << demoPhoneCode << '\n'
        << "  sync key offered by the second device: " << offeredSyncKey << '\n'
        << ConsoleCommands::help() << '\n'
        << "Press Ctrl-C to stop." << Qt::endl;

    // Blocks until SIGINT, SIGTERM or another quit ends the loop. The locals are then destroyed in
    // reverse order: console first, then the device and portal, and the application last.
    const int status = app.exec();
    out << "Fake device stopped." << Qt::endl;
    return status;
}
