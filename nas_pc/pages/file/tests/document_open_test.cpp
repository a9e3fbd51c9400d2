// Opening a device document from a list: it is fetched from the device into the
// download folder once, readable by its owner alone, and handed to the system;
// when nothing on this computer opens it, the user is told where the copy lies.
#include "file_test_support.h"
#include "nas_core/utils/doc_file_download.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/document_fetch.h"
#include "nas_pc/pages/file/file_row_open.h"
#include "nas_sdk/database/local_storage.h"
#include "nas_sdk/struct/string_extension.h"
#include "nas_sdk/util/owner_only.h"
#include "testing/device/device_content.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class DocumentOpen : public ::testing::Test
{
protected:
    DocumentOpen()
    {
        FileBrowserEnvironment::content().addFolder(u"U1000"_s, u"/Docs"_s);
        FileBrowserEnvironment::content().addFile(u"U1000"_s, u"/Docs/notes.txt"_s, kNotes);
        env.run(LocalStorage::init());
        // The copies of earlier runs would be opened without a fetch.
        QDir(LocalStorage::downloadDirectory()).removeRecursively();
        QDir().mkpath(LocalStorage::downloadDirectory());
        replaced = DocFileDownload::setSystemOpeners({
            [this](const QString &path) {
                systemCalls.append(path);
                return systemOpens;
            },
            [this](QString path) -> QCoro::Task<bool> {
                hostCalls.append(path);
                co_return hostOpens;
            },
        });
    }

    ~DocumentOpen() override { DocFileDownload::setSystemOpeners(replaced); }

    // Opens the row as a list of the file page does, until its state settles.
    void open()
    {
        const SdkFileItem notes(Json{{"file_name", "notes.txt"}, {"absolute_path", "/Docs/notes.txt"},
                                     {"is_file", true}, {"file_size", kNotes.size()}, {"file_ext_name", "txt"},
                                     {"uname", "U1000"}});
        statuses.clear();
        ended = false;
        openFileByKind(notes, {.rows = [notes] { return std::vector<SdkFileItem>{notes}; },
                               .selectOnly = [](const SdkFileItem &) {},
                               .unselectAll = [this] { ended = true; },
                               .setStatus = [this](const QString &, qint64 status) { statuses.append(status); }});
        ASSERT_TRUE(processEventsUntil([this] { return ended; }));
    }

    static inline const QByteArray kNotes = "minutes of the meeting\n"_ba.repeated(300);

    FileBrowserEnvironment env;
    DocFileDownload::Openers replaced;
    QStringList systemCalls;
    QStringList hostCalls;
    QList<qint64> statuses;
    bool systemOpens = true;
    bool hostOpens = true;
    bool ended = false;
};

TEST_F(DocumentOpen, TheSystemGetsTheFetchedCopyOnceAndAgainFromTheFolder)
{
    open();
    ASSERT_EQ(systemCalls.size(), 1);
    EXPECT_TRUE(systemCalls[0].startsWith(LocalStorage::downloadDirectory() + u'/'));
    EXPECT_EQ(contentOf(systemCalls[0]), kNotes);
    EXPECT_EQ(statuses, (QList<qint64>{2, 1}));
    EXPECT_TRUE(hostCalls.isEmpty());
    EXPECT_TRUE(env.takeToasts().isEmpty());

    // The copy is there: opened again without a fetch and without the spinner.
    const qsizetype fetches = FileBrowserEnvironment::device().server().log().size();
    open();
    EXPECT_EQ(systemCalls, QStringList(2, systemCalls[0]));
    EXPECT_EQ(statuses, QList<qint64>{1});
    EXPECT_EQ(FileBrowserEnvironment::device().server().log().size(), fetches);
}

TEST_F(DocumentOpen, WithNoApplicationForTheTypeTheUserLearnsWhereTheCopyIs)
{
    systemOpens = false;
    hostOpens = false;
    // Also when the copy is already there.
    for (int time = 0; time < 2; ++time) {
        SCOPED_TRACE(time);
        open();
        ASSERT_EQ(hostCalls.size(), time + 1);
        EXPECT_EQ(contentOf(hostCalls.last()), kNotes);
        const QString folder = QDir::toNativeSeparators(QFileInfo(hostCalls.last()).absolutePath());
        EXPECT_EQ(env.takeToasts(), QStringList{nas_file_manager::i18n::t().file().noApplicationOpensFile(folder)});
    }
}

TEST_F(DocumentOpen, TheFetchWritesTheDocumentWholeForItsOwnerAlone)
{
    QTemporaryDir folder;
    const QString target = folder.filePath(u"notes.txt"_s);
    EXPECT_TRUE(env.run(fetchDocument(Thumbnail::srt(u"/Docs/notes.txt"_s, u"U1000"_s), target)));
    EXPECT_EQ(contentOf(target), kNotes);
    EXPECT_EQ(QFile(target).permissions() & groupOrOther, QFileDevice::Permissions());
}

} // namespace
