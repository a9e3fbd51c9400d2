// The system's file and folder pickers open where a desktop dialog would: in
// the folder of the last pick while it is there, else in the user's home,
// never in the client's working folder.
#include "nas_pc/pages/file/local_pickers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Runs `openPicker`; the dialog it opens picks `pick` (an empty one cancels
// it). Gives the folder the dialog opened in.
QString openAndPick(const std::function<void()> &openPicker, const QString &pick)
{
    QString opened;
    QTimer::singleShot(0, qApp, [&opened, pick] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        opened = QDir(dialog->directory()).canonicalPath();
        if (pick.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(pick);
        static_cast<QDialog *>(dialog)->accept(); // as the dialog's own Open button does
    });
    openPicker();
    return opened;
}

class LocalPickersTest : public ::testing::Test
{
protected:
    LocalPickersTest()
    {
        for (const char *folder : {"working", "a", "b"})
            QDir(root.path()).mkdir(QString::fromLatin1(folder));
        QFile file(path(u"a/x.txt"_s));
        file.open(QIODevice::WriteOnly);
        file.write("x");
        QDir::setCurrent(path(u"working"_s));
    }

    ~LocalPickersTest() override { QDir::setCurrent(m_previous); }

    QString path(const QString &relative) const { return QDir(root.path()).canonicalPath() + u'/' + relative; }

    QTemporaryDir root;

private:
    QString m_previous = QDir::currentPath();
};

TEST_F(LocalPickersTest, APickerOpensInTheLastPicksFolderElseInTheHome)
{
    QStringList files;
    std::optional<QString> folder;
    const std::function<void()> pickFiles = [&files] {
        [](QStringList &files) -> QCoro::Task<> { files = co_await LocalPickers::instance().files(); }(files);
    };
    const std::function<void()> pickFolder = [&folder] {
        [](std::optional<QString> &folder) -> QCoro::Task<> { folder = co_await LocalPickers::instance().folder(); }(folder);
    };
    const QString home = QDir(QDir::homePath()).canonicalPath();

    // Whatever came before, never the working folder.
    EXPECT_NE(openAndPick(pickFiles, path(u"a/x.txt"_s)), path(u"working"_s));
    ASSERT_EQ(files, QStringList{path(u"a/x.txt"_s)});

    struct Step
    {
        const char *name;
        bool folderPicker;
        QString pick;
        std::function<void()> before;
        QString opensIn;
    };
    const Step steps[] = {
        {"a folder after files", true, path(u"b"_s), {}, path(u"a"_s)},
        {"files after a folder", false, {}, {}, path(u"b"_s)},
        {"after a cancelled pick", true, {}, {}, path(u"b"_s)},
        {"the last folder gone", false, {}, [this] { QDir(path(u"b"_s)).removeRecursively(); }, home},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        if (step.before)
            step.before();
        EXPECT_EQ(openAndPick(step.folderPicker ? pickFolder : pickFiles, step.pick), step.opensIn);
        if (step.folderPicker && !step.pick.isEmpty())
            EXPECT_EQ(folder, step.pick);
    }
}

} // namespace
