// A device document fetched for opening with the system lands in a file that
// nobody but its owner reads, whatever the umask.
#include "file_test_support.h"
#include "nas_pc/pages/file/document_fetch.h"
#include "nas_sdk/struct/string_extension.h"
#include "nas_sdk/util/owner_only.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Disabled until the fetch builds its request as a named variable: today the
// temporary in its co_await is destroyed twice (GCC 12) and the process ends.
TEST(DocumentFetch, DISABLED_TheFetchedDocumentIsTheOwnersAlone)
{
    FileBrowserEnvironment env;
    FileBrowserEnvironment::content().addFile(u"U1000"_s, u"/Documents/report.pdf"_s, "the report");
    QTemporaryDir folder;
    const QString target = folder.filePath(u"report.pdf"_s);

    ASSERT_TRUE(env.run(fetchDocument(Thumbnail::srt(u"/Documents/report.pdf"_s, u"U1000"_s), target)));

    QFile fetched(target);
    ASSERT_TRUE(fetched.open(QIODevice::ReadOnly));
    EXPECT_EQ(fetched.readAll(), "the report");
    EXPECT_EQ(fetched.permissions() & groupOrOther, QFileDevice::Permissions());
}
