// A fake device on loopback with a demo account, for trying the client without hardware.
#include "testing/demo/quit_on_signal.h"
#include "testing/device/fake_device.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QTextStream>

namespace {

const QString demoSerial = QStringLiteral("DEMONAS0001");
const QString demoPhone = QStringLiteral("13800000000");
const QString demoName = QStringLiteral("demo");
const QString demoPassword = QStringLiteral("demo1234");

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    fixture::FakeDevice device(demoSerial);
    const QByteArray passwordMd5 = QCryptographicHash::hash(demoPassword.toUtf8(), QCryptographicHash::Md5).toHex();
    device.state().addUser({demoPhone, demoName, QString::fromLatin1(passwordMd5), true});
    const QString sid = device.state().openSession(demoPhone);

    const auto wired = device.listen(QHostAddress(QStringLiteral("127.0.0.2")));
    const auto wireless = device.listen(QHostAddress(QStringLiteral("127.0.0.3")));
    if (!wired || !wireless) {
        err << "nas_demo_device: " << device.server().errorString() << Qt::endl;
        return 1;
    }
    if (!quitOnTerminationSignals()) {
        err << "nas_demo_device: cannot handle Ctrl-C" << Qt::endl;
        return 1;
    }

    out << "Fake device " << demoSerial << " is running.\n"
        << "  wired address:    " << wired->authority() << '\n'
        << "  wireless address: " << wireless->authority() << '\n'
        << "  demo account:     phone " << demoPhone << ", password " << demoPassword << '\n'
        << "  demo session:     sid=" << sid << " nas=" << demoSerial << '\n'
        << "  probe:            " << wired->url().toString() << "/hollvue/user/isHomeNas?sid=" << sid
        << "&nas=" << demoSerial << '\n'
        << "Press Ctrl-C to stop." << Qt::endl;

    const int status = app.exec();
    out << "Fake device stopped." << Qt::endl;
    return status;
}
