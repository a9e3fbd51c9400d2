// The fake device of the transfer benchmark, in a process of its own so that
// the client's memory is measured alone. Prints "ready <portal host> <wired
// address>" once it serves; the line "clear" on its input drops the uploaded files.
#include "testing/portal/fake_nas.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QSocketNotifier>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 5) {
        std::fprintf(stderr, "usage: %s CA_FILE PHONE PASSWORD DOWNLOAD_BYTES\n", argv[0]);
        return 2;
    }
    QString error;
    std::unique_ptr<fixture::FakeNas> nas = fixture::FakeNas::start({}, &error);
    if (!nas || !nas->writeCaCertificate(arguments[1])) {
        std::fprintf(stderr, "cannot start: %s\n", qPrintable(error));
        return 1;
    }
    const QString owner = QStringLiteral("U1000");
    const QByteArray digest = QCryptographicHash::hash(arguments[3].toUtf8(), QCryptographicHash::Md5).toHex();
    nas->device().state().addUser({arguments[2], owner, QString::fromLatin1(digest), true, QStringLiteral("bench")});

    // One random mebibyte repeated: the same bytes curl and the client fetch.
    QByteArray block(1024 * 1024, Qt::Uninitialized);
    quint32 state = 7;
    for (char &byte : block) {
        state = state * 1664525u + 1013904223u;
        byte = char(state >> 24);
    }
    QByteArray file;
    const qint64 size = arguments[4].toLongLong();
    file.reserve(size);
    while (file.size() < size)
        file.append(block.constData(), std::min<qint64>(block.size(), size - file.size()));
    nas->device().content().addFolder(owner, QStringLiteral("/bench"));
    nas->device().content().addFile(owner, QStringLiteral("/bench/down.bin"), std::move(file));

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char line[64] = {};
        if (!std::fgets(line, sizeof line, stdin)) {
            QCoreApplication::quit();
            return;
        }
        if (QByteArray(line).trimmed() == "clear") {
            nas->device().content().take(owner, QStringLiteral("/bench/up"));
            nas->device().uploads().clear();
        }
        std::printf("ok\n");
        std::fflush(stdout);
    });
    std::printf("ready %s %s\n", qPrintable(nas->portalHost()), qPrintable(nas->wired().authority()));
    std::fflush(stdout);
    return app.exec();
}
