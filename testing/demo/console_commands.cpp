/*
 * Lets a person steer the fake NAS from the terminal while it keeps serving. A notifier on
 * standard input wakes readInput, which gathers bytes in m_pending, cuts them into lines and hands
 * each non-blank one to run. From there the first word selects the action: a call on the NAS,
 * switchUsb, or one of the demo helpers. Drives that switchUsb takes out wait in m_unplugged for
 * the next "plug". The NAS is held by reference, so it must outlive this object.
 */
#include "testing/demo/console_commands.h"

#include "testing/demo/demo_cloud_login.h"
#include "testing/demo/demo_operations.h"
#include "testing/portal/fake_nas.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <unistd.h>

ConsoleCommands::ConsoleCommands(fixture::FakeNas &nas, QString approvingPhone, QObject *parent)
    : QObject(parent)
    , m_nas(nas)
    , m_approvingPhone(std::move(approvingPhone))
    , m_out(stdout)
{
    // The notifier fires only while an event loop runs in this thread; as a child of this object
    // it is deleted with it.
    auto *notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &ConsoleCommands::readInput);
}

QString ConsoleCommands::help()
{
    return QStringLiteral("Commands: accept | reject | expire (the latest QR code), usb plug | unplug (the USB drives), usb TEXT (a bare USB event), "
                          "newdevice on|off (new terminals must prove a device code), copy big [MINUTES] (a long device copy), "
                          "sync join KEY (the second device joins a sync folder with its key), "
                          "cloud baidu|mobile139 (ends the drive login that the client started, as the browser would), quit");
}

void ConsoleCommands::readInput()
{
    char buffer[4096];
    const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
    // Zero means end of input and a negative count an error. At end of input the descriptor stays
    // readable, so a notifier left enabled would fire again and again.
    if (count <= 0) {
        // End of input: keep serving, just stop listening to the console.
        if (auto *notifier = findChild<QSocketNotifier *>())
            notifier->setEnabled(false);
        return;
    }
    m_pending.append(buffer, count);
    qsizetype end = 0;
    // Decoding waits for a whole line, so a UTF-8 character split between two reads is joined
    // first. Reads of "usb pl" and "ug\nquit\n" run "usb plug" and then "quit".
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(m_pending.first(end)).trimmed();
        m_pending.remove(0, end + 1);
        if (!line.isEmpty())
            run(line);
    }
}

void ConsoleCommands::switchUsb(const QString &argument)
{
    QStringList changed;
    if (argument == u"plug") {
        // The exchange empties m_unplugged and hands over its old contents, so a second "plug" in
        // a row finds nothing to do.
        for (const fixture::UsbDrive &drive : std::exchange(m_unplugged, {})) {
            m_nas.plugUsb(drive);
            changed.append(drive.key + QStringLiteral(" added"));
        }
    } else {
        // The loop walks a copy of the list, so taking drives out inside it cannot disturb the
        // iteration.
        for (const fixture::UsbDrive &drive : QList<fixture::UsbDrive>(m_nas.device().content().usbDrives())) {
            m_nas.unplugUsb(drive.key);
            m_unplugged.append(drive);
            changed.append(drive.key + QStringLiteral(" removed"));
        }
    }
    if (changed.isEmpty()) {
        m_out << "USB: nothing to " << argument << '\n';
        return;
    }
    m_out << "USB: " << changed.join(QStringLiteral(", ")) << ", told " << m_nas.portal().deviceEvents().socketCount()
          << " socket(s)\n";
}

void ConsoleCommands::run(const QString &line)
{
    fixture::QrSignIn &qr = m_nas.portal().qr();
    const QString code = qr.latestCode();
    const QString command = line.section(u' ', 0, 0);
    // "copy big 5" splits into the command "copy" and the argument "big 5".
    const QString argument = line.section(u' ', 1).trimmed();
    const auto report = [this, &command](bool done) {
        if (done)
            m_out << "QR code: " << command << " done\n";
        else
            m_out << "QR code: no pending code to " << command << '\n';
    };
    // The order of the tests matters: "usb plug" and "usb unplug" must come before the plain "usb"
    // case, which sends whatever other text follows as an event.
    if (command == u"accept")
        report(qr.accept(code, m_approvingPhone));
    else if (command == u"reject")
        report(qr.reject(code));
    else if (command == u"expire")
        report(qr.expire(code));
    else if (command == u"usb" && (argument == u"plug" || argument == u"unplug"))
        switchUsb(argument);
    else if (command == u"usb")
        m_out << "USB event sent to " << m_nas.portal().deviceEvents().pushUsbChanged(argument) << " socket(s)\n";
    else if (command == u"newdevice" && (argument == u"on" || argument == u"off")) {
        m_nas.portal().terminals().setCheckNewTerminals(argument == u"on");
        m_out << "New-device check " << argument << '\n';
    } else if (command == u"copy" && argument.section(u' ', 0, 0) == u"big") {
        bool given = false;
        // A missing or non-numeric word leaves `given` false, so "copy big", "copy big x" and
        // "copy big 0" all take 10 minutes, while "copy big 3" takes 3.
        const int minutes = argument.section(u' ', 1, 1).toInt(&given);
        const QString id = startLongCopy(m_nas.device(), std::chrono::minutes(given && minutes > 0 ? minutes : 10));
        m_out << "Copy " << id << " of /Large folder into /Backups started\n";
    } else if (command == u"sync" && argument.section(u' ', 0, 0) == u"join") {
        const QString key = argument.section(u' ', 1, 1);
        const bool joined = m_nas.device().syncEngine().peerJoin(key, QString());
        m_out << (joined ? "Sync: the second device joined the folder\n" : "Sync: no folder of this device has that key\n");
    } else if (command == u"cloud")
        m_out << completeCloudLogin(m_nas.device().content(), argument, demoClientInstanceName()) << '\n';
    else if (command == u"quit")
        QCoreApplication::quit();
    else
        m_out << help() << '\n';
    // The stream buffers its text, so without the flush a reply could stay unseen. "quit" merely
    // asks the event loop to end, so its call still reaches this line.
    m_out.flush();
}
