// What the everyday-action tests share: the signed-in window of the page-fit
// support, and the user's hands and eyes on it (a double-click on a row by its
// text, a context-menu entry by its text, a key, the toasts and dialogs shown).
#pragma once

#include "page_fit_support.h"

#include "nas_core/utils/doc_file_download.h"
#include "nas_pc/pages/file/local_pickers.h"
#include "nas_sdk/tests/qstring_printer.h"
#include "testing/http/fixture_clock.h"

#include <QAbstractItemView>
#include <QSize>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class FilePage;
class Home;
class MediaKitPlayerPage;
class Navigator;
class SearchPage;

// Stands in for the desktop's "open with" while it lives: keeps the local
// files the program asked the desktop to open, and opens them only when
// `hasApplication` (else nothing on this computer would).
class DesktopOpenStandIn
{
public:
    explicit DesktopOpenStandIn(bool hasApplication = true);
    ~DesktopOpenStandIn();
    DesktopOpenStandIn(const DesktopOpenStandIn &) = delete;
    DesktopOpenStandIn &operator=(const DesktopOpenStandIn &) = delete;

    QStringList opened;

private:
    DocFileDownload::Openers m_replaced;
};

// Answers the system's file and folder pickers while it lives; the one-file
// picker (a torrent) with the first of `files`, or nothing when there are none.
class PickerStandIn
{
public:
    PickerStandIn(QStringList files, QString folder);
    ~PickerStandIn();
    PickerStandIn(const PickerStandIn &) = delete;
    PickerStandIn &operator=(const PickerStandIn &) = delete;

private:
    LocalPickers m_previous;
};

class EverydayTest : public PageFitTest
{
public:
    EverydayTest();
    ~EverydayTest() override;

    // The owner's space on the fake device.
    fixture::DeviceContent &content() { return sdk.nas().device().content(); }

    // Runs the events and moves virtual time on in small steps until `done`
    // holds; false when it did not within `limit` of virtual time.
    bool waitUntil(const std::function<bool()> &done, std::chrono::milliseconds limit = std::chrono::seconds(30));

    // The main page with its side-menu entry `entry` clicked.
    Home *openSection(int entry);
    // The Files section showing the folder `path`, reached by a click on each
    // folder's row from the root.
    FilePage *openFolder(const QString &path);
    // The device entries of the folder on top of the Files section.
    QAbstractItemView *folderView(FilePage *page) const;

    // The search page opened by the Files page's search button, `text`
    // typed and sent; null when no search page opened.
    SearchPage *searchFor(const QString &text);

    // The name of the route on top of the window.
    QString topRoute();

    // Esc until the first main page alone is left, as a user backs out.
    void backToTheFirstMainPage();
    // The Shares section opened from the side menu, its list loaded.
    void expectSharesToLoad();
    // The Files section follows a language switch.
    void expectFilesToFollowALanguageSwitch();

    // The device's own timed work (a cloud import's progress) moves with the
    // test's virtual time from now on, instead of with the wall clock.
    void runTheDeviceOnVirtualTime();
    // The device moves its cloud imports on by itself, as a device does, not
    // only when the client asks after them.
    void advanceTheDeviceImports();

private:
    std::unique_ptr<fixture::ManualClock> m_deviceClock;
};

// The window with the folder "/Everyday" of a few files of each kind on the device.
class EverydayFolderTest : public EverydayTest
{
public:
    static inline const QString kFolder = QStringLiteral("/Everyday");
    // The pixel size of "photo.jpg", a drawn landscape.
    static inline const QSize kPhotoSize{480, 360};

    EverydayFolderTest();

    // The folder open in Files, its rows listed.
    QAbstractItemView *openEverydayFolder();
    // The bytes of the folder's file `name` on the device.
    QByteArray bytesOf(const QString &name) const;
    // The Baidu drive bound and opened over the main page, and its file `name`
    // imported into the folder through "Download to" until it is there; the
    // device imports on the test's virtual time.
    void importFromTheBaiduDrive(const QString &name);
    // The same import, left running.
    void startImportFromTheBaiduDrive(const QString &name);
    // In the drive page on top: its task list, the tab `tab`, and the folder
    // button of the task shown there.
    void pressCloudTaskFolderButton(const QString &tab);

    const std::vector<std::pair<QString, QByteArray>> files;
    FilePage *page = nullptr;
};

// The visible item view of `root` with a row whose text is `text`, and the row.
QModelIndex findRow(QWidget *root, const QString &text, QAbstractItemView **view = nullptr);
// A double-click on the row of `view` whose text is `text`; false when no row
// says it or the row lies outside the window.
bool doubleClickRow(QAbstractItemView *view, const QString &text);
// A right click on that row, then a click on the context-menu entry `entry`.
bool chooseFromRowMenu(QAbstractItemView *view, const QString &text, const QString &entry);
bool chooseFromRowMenu(QAbstractItemView *view, const QModelIndex &row, const QString &entry);
// In the folder chooser on top: a click on each folder of `path` from the
// root, then on its confirming button.
bool chooseDeviceFolder(const QString &path, const std::function<bool(const std::function<bool()> &)> &waitUntil);
// A click on the visible button (or menu entry) of the window that reads `text`.
bool clickButton(const QString &text);
// A click on the visible label of the window that reads `text` (an entry of
// a pop-up that is no button).
bool clickText(const QString &text);
// A click on the row of `view` whose text is `text`.
bool clickRow(QAbstractItemView *view, const QString &text);
// The video on show in the viewer on top of `navigator`: its play button
// pressed, the player that opens; null (with a test failure) when none opened.
MediaKitPlayerPage *pressPlayInTheViewer(Navigator &navigator);
// The size of the picture that the viewer on top of `navigator` shows,
// decoded from its current file; empty while it shows none (loading, failed,
// a stand-in).
QSize pictureInTheViewer(Navigator &navigator);
// The player's title as the user reads it, without the marks that let it wrap anywhere.
QString shownTitle(const MediaKitPlayerPage *player);
// The player plays: ready, playing and its time runs.
bool reachesPlaying(MediaKitPlayerPage *player);
// The newest open dialog, or null.
QWidget *topDialog();
// A key pressed on the widget that has the focus (the window when none has).
void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// The bytes of a local file, "<missing>" when it cannot be read.
QByteArray readLocalFile(const QString &path);

// The toast on screen now, empty when none.
QString toastShown();
// The texts of the labels and buttons of every open dialog, oldest first.
QStringList dialogTexts();
