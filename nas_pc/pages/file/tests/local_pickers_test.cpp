// The system's file and folder pickers open where a desktop dialog would: in
// the folder of the last pick while it is there, else in the user's home,
// never in the client's working folder.
#include "nas_core/tests/file_dialog_support.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_pc/pages/file/local_pickers.h"
#include "nas_sdk/tests/runtime_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Checks which folder the pickers of LocalPickers start in and how their dialog writes dates. The
// fixture builds a small temporary tree and makes its "working" folder the process's current one,
// so a picker that fell back to it would be noticed. The last pick is remembered outside the
// fixture, which ties the first test's steps to their order and makes the second begin with a pick
// of its own.
class LocalPickersTest : public ::testing::Test
{
protected:
    LocalPickersTest()
    {
        for (const char *folder : {"working", "a", "b"})
            QDir(root.path()).mkdir(QString::fromLatin1(folder));
        for (const char *name : {"a/x.txt", "a/x.torrent"}) {
            QFile file(path(QString::fromLatin1(name)));
            file.open(QIODevice::WriteOnly);
            file.write("x");
        }
        QDir::setCurrent(path(u"working"_s));
    }

    // Runs before root is destroyed, so the process has left the temporary tree by the time it is
    // removed; Windows cannot delete a process's current folder.
    ~LocalPickersTest() override { QDir::setCurrent(m_previous); }

    // Made canonical so that paths compare equal even when the temporary folder lies behind a
    // symbolic link. Only the root is resolved, so a name that does not exist still gives a path.
    QString path(const QString &relative) const { return QDir(root.path()).canonicalPath() + u'/' + relative; }

    QTemporaryDir root;

private:
    QString m_previous = QDir::currentPath();
};

TEST_F(LocalPickersTest, APickerOpensInTheLastPicksFolderElseInTheHome)
{
    QStringList files;
    std::optional<QString> folder;
    std::optional<QString> torrent;
    // The list goes in as a parameter, not a capture: a coroutine keeps its parameters in its own
    // frame, while the captures of a temporary lambda are gone once the statement ends.
    const std::function<void()> pickFiles = [&files] {
        [](QStringList &files) -> QCoro::Task<> { files = co_await LocalPickers::instance().files(); }(files);
    };
    const std::function<void()> pickFolder = [&folder] {
        [](std::optional<QString> &folder) -> QCoro::Task<> { folder = co_await LocalPickers::instance().folder(); }(folder);
    };
    const std::function<void()> pickTorrent = [&torrent] {
        [](std::optional<QString> &torrent) -> QCoro::Task<> {
            const QString filter = u"Torrent (*.torrent)"_s;
            torrent = co_await LocalPickers::instance().file(filter);
        }(torrent);
    };
    const QString home = QDir(QDir::homePath()).canonicalPath();

    // Whatever came before, never the working folder.
    EXPECT_NE(openAndPick(pickFiles, path(u"a/x.txt"_s)), path(u"working"_s));
    ASSERT_EQ(files, QStringList{path(u"a/x.txt"_s)});

    struct Step
    {
        const char *name;
        const std::function<void()> &open;
        QString pick;
        std::function<void()> before;
        QString opensIn;
        // What the picker gave, for the pickers of one path.
        const std::optional<QString> *picked = nullptr;
    };
    // The steps form a chain. Picking folder b makes b itself the next start, not its parent; an
    // empty pick cancels and leaves b in force; picking a/x.torrent moves the start to a, which
    // the last step deletes to get the fallback to home.
    const Step steps[] = {
        {"a folder after files", pickFolder, path(u"b"_s), {}, path(u"a"_s), &folder},
        {"files after a folder", pickFiles, {}, {}, path(u"b"_s)},
        {"after a cancelled pick", pickFolder, {}, {}, path(u"b"_s)},
        {"a torrent after a folder", pickTorrent, path(u"a/x.torrent"_s), {}, path(u"b"_s), &torrent},
        {"a folder after a torrent", pickFolder, {}, {}, path(u"a"_s)},
        {"the last folder gone", pickTorrent, {}, [this] { QDir(path(u"a"_s)).removeRecursively(); }, home},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        if (step.before)
            step.before();
        EXPECT_EQ(openAndPick(step.open, step.pick), step.opensIn);
        if (step.picked && !step.pick.isEmpty()) {
            EXPECT_EQ(*step.picked, step.pick);
        }
    }
}

// The dialog's date column reads as the interface's language writes dates,
// whatever the system's locale.
TEST_F(LocalPickersTest, TheDialogWritesItsDatesInTheInterfacesLanguage)
{
    using nas::i18n::AppLocale;
    nas::i18n::LocaleSettings &language = nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager);
    const QString file = path(u"a/x.txt"_s);
    // The next dialogs open in the file's folder.
    openAndPick([] { []() -> QCoro::Task<> { co_await LocalPickers::instance().files(); }(); }, file);
    // Two languages, so that a dialog that follows the system's locale cannot pass by happening to
    // match one of them.
    for (const AppLocale locale : {AppLocale::zhCn, AppLocale::en}) {
        SCOPED_TRACE(int(locale));
        language.setLocaleRaw(locale == AppLocale::zhCn ? u"zh_CN" : u"en");
        QString shown;
        // Queued before the picker opens, because the call below returns only when the dialog
        // closes; the lambda runs in the dialog's event loop.
        QTimer::singleShot(0, qApp, [&shown, file] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            const auto *rows = dialog->findChild<QTreeView *>();
            // Column 3 of Qt's file system model is the modification date. The model loads in the
            // background, so this gives an empty string until the row is there, and the poll below
            // repeats it.
            const auto dateOfFile = [rows, file]() -> QString {
                const QModelIndex folder = rows->rootIndex();
                for (int row = 0; row < rows->model()->rowCount(folder); ++row) {
                    if (rows->model()->index(row, 0, folder).data().toString() == QFileInfo(file).fileName())
                        return rows->model()->index(row, 3, folder).data().toString();
                }
                return {};
            };
            pollUntil([&] { return !dateOfFile().isEmpty(); });
            shown = dateOfFile();
            dialog->reject();
        });
        []() -> QCoro::Task<> { co_await LocalPickers::instance().file(u"Text (*.txt)"_s); }();
        EXPECT_EQ(shown, nas::i18n::toQLocale(locale).toString(QFileInfo(file).lastModified(), QLocale::ShortFormat));
    }
}

} // namespace
