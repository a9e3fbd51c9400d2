/*
 * Decides whether this process becomes the client of a data folder, hands its launch to a running
 * one, or gives up. After the folder is prepared, each round of a timed loop first tries to
 * forward the launch and then to lock the folder, and the socket is opened only once the lock is
 * held. Both kinds of refusal are worded by helpers and go out through one function to the log,
 * the terminal and the caller's callback.
 */
#include "nas_pc/global/single_instance.h"

#include "nas_core/i18n/strings.h"
#include "nas_core/utils/protocol_handler.h"
#include "nas_sdk/database/data_folder_lock.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/data_folder.h"
#include "nas_sdk/util/sdk_settings.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

// Words the refusal by what the lock file tells: no readable holder, a holder on this computer, or
// one on another computer, where the lock file to remove is named too.
QString refusalText(const DataFolderLock &folder)
{
    const QString lockFile = QDir::toNativeSeparators(folder.lockFilePath());
    const QString dataFolder = QDir::toNativeSeparators(QFileInfo(folder.lockFilePath()).absolutePath());
    const std::optional<DataFolderLock::Holder> holder = folder.holder();
    if (!holder) {
        // Passing both texts to one arg() call fills the markers in a single pass, so a "%2"
        // inside a folder name is left as it is.
        return QStringLiteral("The data folder %1 cannot be locked: its lock file %2 cannot be written or read.")
            .arg(dataFolder, lockFile);
    }
    const QString process = QStringLiteral("%1 (process %2)")
                                .arg(holder->application.isEmpty() ? QStringLiteral("a client") : holder->application)
                                .arg(holder->processId);
    if (holder->onThisMachine) {
        return QStringLiteral("The data folder %1 is in use by %2 on this computer, which did not answer. "
                              "Close it, then start again.")
            .arg(dataFolder, process);
    }
    return QStringLiteral("The data folder %1 is in use by %2 on the computer \"%3\". If that computer does not use "
                          "this folder (it was restored from a backup), remove %4, then start again.")
        .arg(dataFolder, process, holder->hostName, lockFile);
}

// Why the data folder cannot be used and where another is chosen, in the
// interface's language.
QString dataFolderRefusalText(DataFolderRefusal refusal, const QString &dataFolder)
{
    const auto &texts = nas_core::i18n::t().dataFolder();
    const QString folder = QDir::toNativeSeparators(dataFolder);
    QString why;
    switch (refusal) {
    // claimInstance asks for a text only after a refusal, so this case just completes the switch.
    case DataFolderRefusal::none:
        return {};
    case DataFolderRefusal::notAFolder:
        why = texts.notAFolder(folder);
        break;
    case DataFolderRefusal::ofAnotherUser:
        why = texts.ofAnotherUser(folder);
        break;
    case DataFolderRefusal::cannotBeMade:
        why = texts.cannotBeMade(folder);
        break;
    case DataFolderRefusal::othersCanWrite:
        why = texts.othersCanWrite(folder);
        break;
    }
    return why + u' ' + texts.chooseAnother(QDir::toNativeSeparators(SdkSettings::configFilePath()));
}

// Before the window: the log, the terminal and a message box.
void tellRefusal(const QString &message, const std::function<void(QString)> &tellUser)
{
    Log::e(message);
    // The temporary byte array lives until the end of this statement, which keeps the pointer
    // valid for fprintf.
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    // Comes last, so that the log and the terminal have the message even while the callback waits
    // for the user. The callback must not be empty: calling an empty std::function throws.
    tellUser(message);
}

} // namespace

// The texts and the callback are taken by value because the coroutine uses them after it has been
// suspended. The protocol and the folder stay the caller's and must outlive the task.
QCoro::Task<Launch> claimInstance(ProtocolHandler *protocol, DataFolderLock *folder, QString dataFolder,
                                  QStringList arguments, std::function<void(QString)> tellUser)
{
    if (const DataFolderRefusal refusal = prepareDataFolder(dataFolder); refusal != DataFolderRefusal::none) {
        tellRefusal(dataFolderRefusalText(refusal, dataFolder), tellUser);
        co_return Launch::Refused;
    }
    // With 2000 ms and steps of 100 ms this gives about twenty rounds, fewer when the tries
    // themselves take time. The limit is checked after both tries, so at least one full round is
    // made.
    const Clock::TimePoint giveUp = Clock::current()->now() + kHandOverRetry;
    while (true) {
        // Tried again in each round before the lock, so a client that was still starting is
        // reached as soon as its socket answers.
        if (protocol->forwardToRunningInstance(arguments))
            co_return Launch::HandedOver;
        if (folder->tryLock())
            break;
        // Another machine's client never answers here, nor frees the folder.
        const std::optional<DataFolderLock::Holder> holder = folder->holder();
        // An unknown holder does not count as elsewhere: the loop goes on until the time is up.
        const bool elsewhere = holder && !holder->onThisMachine;
        if (elsewhere || Clock::current()->now() >= giveUp) {
            tellRefusal(refusalText(*folder), tellUser);
            co_return Launch::Refused;
        }
        co_await Clock::sleep(kHandOverRetryStep);
    }
    // The lock is already held here, so a socket that fails does not end the launch; the caller
    // gets a result of its own for it.
    if (!protocol->listen(arguments)) {
        Log::e(QStringLiteral("This client goes on without its single-instance socket: later launches, cloud-login "
                              "callbacks included, cannot reach it and end."));
        co_return Launch::RunningWithoutSocket;
    }
    co_return Launch::Running;
}
