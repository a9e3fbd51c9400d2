/*
 * Runs a folder copy as a timed device task and slows down the user's own operations.
 * startLongCopy counts the entries up front for the task's total and hands over a closure that
 * does the real copying in the content's map.
 */
#include "testing/demo/demo_operations.h"

#include "testing/device/fake_device.h"

namespace {

const QString kCopyOwner = QStringLiteral("U1000");
const QString kCopySource = QStringLiteral("/Large folder");
const QString kCopyTarget = QStringLiteral("/Backups");

} // namespace

QString startLongCopy(fixture::FakeDevice &device, std::chrono::seconds duration)
{
    fixture::DeviceContent &content = device.content();
    if (!content.space(kCopyOwner).contains(kCopyTarget))
        content.addFolder(kCopyOwner, kCopyTarget);
    int fileCount = 0;
    // Counts the folder itself and what lies below it. The added slash keeps out siblings such as
    // "/Large folder 2".
    for (auto it = content.space(kCopyOwner).constBegin(); it != content.space(kCopyOwner).constEnd(); ++it)
        fileCount += it.key() == kCopySource || it.key().startsWith(kCopySource + u'/') ? 1 : 0;
    // Numbers the targets across calls, so that a second copy does not overwrite the first.
    static int copies = 0;
    const QString target = kCopyTarget + QStringLiteral("/Large folder copy %1").arg(++copies);
    // Holds content by reference, so the device must outlive the task; target is held by value
    // because it is a local.
    const auto work = [&content, target] {
        // Collected first and inserted afterwards, since inserting into the map while iterating
        // over it could invalidate the iterators.
        QList<fixture::DeviceFile> copied;
        auto &space = content.space(kCopyOwner);
        for (auto it = space.constBegin(); it != space.constEnd(); ++it) {
            if (it.key() != kCopySource && !it.key().startsWith(kCopySource + u'/'))
                continue;
            fixture::DeviceFile file = it.value();
            // Swaps the prefix: "/Large folder/a.txt" becomes "/Backups/Large folder copy
            // 1/a.txt", and the folder's own entry becomes the target itself.
            file.path = target + file.path.mid(kCopySource.size());
            copied.append(file);
        }
        for (const fixture::DeviceFile &file : copied)
            space.insert(file.path, file);
        return QString();
    };
    return device.tempTasks().start(QStringLiteral("COPY"), kCopyTarget, fileCount, work, {kCopySource}, duration);
}

void seedDemoOperations(fixture::FakeDevice &device)
{
    for (const QString &type : {QStringLiteral("COPY"), QStringLiteral("MOVE"), QStringLiteral("RM")})
        device.tempTasks().setDuration(type, std::chrono::seconds(2));
}
