// The player left with Esc while it opens, at each moment of its opening: from
// the movie library's "Continue watching" row (it opens at the saved
// position) and from the viewer's play button. The player goes with its page
// while the engine loads the file on its own threads: what the opening still
// waits for must end without touching the gone player. The delays are the
// engine's own loading time, so they are waited on the wall clock.
#include "everyday_support.h"

#include "nas_core/media/media_player.h"
#include "nas_core/router/navigator.h"
#include "nas_pc/home/side_menu.h"
#include "nas_pc/pages/file/file_page.h"
#include "nas_pc/pages/poster/film_row.h"
#include "nas_pc/pages/poster/poster_page.h"
#include "nas_pc/pages/preview/preview_page.h"
#include "nas_pc/pages/video_player/media_kit_player_page.h"
#include "nas_pc/pages/video_player/player_kit_state.h"
#include "testing/device/fake_device.h"
#include "testing/device/film_library.h"
#include "testing/device/test_media.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QThread>

#include <chrono>
#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
namespace test_media = fixture::test_media;

namespace {

const QString kWatchedClip = test_media::videoFolder + u'/' + test_media::clipName;
// Where the clip was left off: the "Continue watching" tile opens it there.
constexpr int kWatchedUpTo = 2;

enum class PlayerOpener { continueWatching, viewer };

// When Esc comes: this long after the player page showed, or (none) once the
// engine shows the first frame, before the page has heard that the file loaded.
struct EscMoment
{
    const char *name;
    std::optional<std::chrono::milliseconds> delay;
};

const EscMoment kEscMoments[] = {{"0 ms", 0ms},     {"20 ms", 20ms},   {"50 ms", 50ms},
                                 {"100 ms", 100ms}, {"200 ms", 200ms}, {"500 ms", 500ms},
                                 {"the first frame", std::nullopt}};

// Esc on the widget with the focus, as the window delivers it; what it posts
// (the page's deletion) waits for the event loop.
void escOnTheFocusedWidget()
{
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : QApplication::activeWindow(), Qt::Key_Escape);
}

// Presses Esc as the engine's first report after it opened the file reaches
// the player, once the engine plays (its first frame is out) and its event
// thread has handed that over too: the window is busy when the user's key
// comes, and the page goes with the load's news already on its way.
class EscAtTheFirstFrame : public QObject
{
public:
    explicit EscAtTheFirstFrame(MediaPlayer &engine) : m_engine(engine) { engine.installEventFilter(this); }

    bool pressed = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (pressed || event->type() != QEvent::MetaCall || m_engine.propertyText("duration").isEmpty())
            return false;
        // The engine's own threads, on the wall clock: its playback starts,
        // then its event thread posts what it reported.
        QElapsedTimer waited;
        waited.start();
        while (m_engine.propertyText("time-pos").isEmpty() && waited.elapsed() < 2000)
            QThread::msleep(5);
        QThread::msleep(50);
        pressed = true;
        escOnTheFocusedWidget();
        return false;
    }

private:
    MediaPlayer &m_engine;
};

class EverydayPlayerClose : public EverydayTest
{
protected:
    void SetUp() override
    {
        if (!test_media::available())
            GTEST_SKIP() << test_media::missingReason().toStdString();
        test_media::addTo(content(), kOwner);
        // The library knows the clip as a film watched up to kWatchedUpTo.
        fixture::FilmLibrary::Json film = fixture::FilmLibrary::canned().records.front();
        film["absolute_path"] = kWatchedClip.toStdString();
        film["name"] = test_media::clipName.toStdString();
        film["title"] = "Sample clip";
        film["duration"] = test_media::clipSeconds;
        film["play_pos"] = kWatchedUpTo;
        film["play_time"] = "2026-01-01 10:00:00";
        fixture::FilmLibrary library;
        library.records.append(film);
        content().filmLibrary = library;
        // Esc is the window's back key: the window has the keyboard.
        app.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&app));
    }

    QWidget *currentPage() { return app.navigator().current()->page(); }

    MediaKitPlayerPage *openFromContinueWatching()
    {
        openSection(SideMenu::kPosterEntry);
        // The section's page, built as a window of its own first, took the keyboard.
        app.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&app));
        PosterPage *wall = nullptr;
        const bool listed = waitUntil([&] {
            wall = qobject_cast<PosterPage *>(currentPage());
            return wall && wall->watchingRow()->tileCount() == 1 && wall->watchingRow()->tile(0)->isVisible();
        });
        EXPECT_TRUE(listed) << "the film is not in \"Continue watching\"";
        if (!listed)
            return nullptr;
        QTest::mouseClick(wall->watchingRow()->tile(0), Qt::LeftButton);
        processEventsUntil([this] { return qobject_cast<MediaKitPlayerPage *>(currentPage()) != nullptr; });
        return qobject_cast<MediaKitPlayerPage *>(currentPage());
    }

    MediaKitPlayerPage *openFromTheViewer()
    {
        FilePage *files = openFolder(test_media::videoFolder);
        QAbstractItemView *view = nullptr;
        const bool listed = waitUntil([&] { return (view = folderView(files)) && findRow(view, test_media::clipName).isValid(); });
        EXPECT_TRUE(listed);
        if (!listed || !doubleClickRow(view, test_media::clipName))
            return nullptr;
        return pressPlayInTheViewer(app.navigator());
    }

    // The event loop for `time` on the wall clock, while the engine's threads work.
    static void runEventsFor(std::chrono::milliseconds time)
    {
        QElapsedTimer elapsed;
        elapsed.start();
        while (elapsed.elapsed() < time.count())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    // Esc once the player has shown for `delay`, or at its first frame.
    static void pressEscDuringTheOpening(MediaKitPlayerPage *player, std::optional<std::chrono::milliseconds> delay)
    {
        const QPointer<MediaKitPlayerPage> shown(player);
        if (delay) {
            runEventsFor(*delay);
            if (shown)
                escOnTheFocusedWidget();
            return;
        }
        const EscAtTheFirstFrame esc(player->state().player());
        processEventsUntil([&] { return !shown || esc.pressed; }, 10s);
    }

    MediaKitPlayerPage *openPlayer(PlayerOpener opener)
    {
        return opener == PlayerOpener::continueWatching ? openFromContinueWatching() : openFromTheViewer();
    }

    // For each moment of the table: the player opened, Esc, and the window
    // back on the page that opened it once what the opening waited for ended.
    void leaveThePlayerWhileItOpens(PlayerOpener opener)
    {
        for (const EscMoment &moment : kEscMoments) {
            SCOPED_TRACE(moment.name);
            MediaKitPlayerPage *player = openPlayer(opener);
            ASSERT_NE(player, nullptr);
            const QPointer<MediaKitPlayerPage> shown(player);
            pressEscDuringTheOpening(player, moment.delay);
            EXPECT_TRUE(processEventsUntil([&] { return !shown; }, 5s)) << "Esc left the player open";
            // The engine's replies and its load, on their way from its threads.
            runEventsFor(300ms);
            if (opener == PlayerOpener::continueWatching)
                EXPECT_NE(qobject_cast<PosterPage *>(currentPage()), nullptr) << "the movie library shows again";
            else
                EXPECT_NE(qobject_cast<PreviewPage *>(currentPage()), nullptr) << "the viewer shows again";
        }
    }
};

TEST_P(EverydayPlayerClose, EscWhileThePlayerOpensFromContinueWatchingReturnsToTheLibrary)
{
    leaveThePlayerWhileItOpens(PlayerOpener::continueWatching);
}

TEST_P(EverydayPlayerClose, EscWhileThePlayerOpensFromTheViewerReturnsToIt)
{
    leaveThePlayerWhileItOpens(PlayerOpener::viewer);
}

INSTANTIATE_TEST_SUITE_P(English, EverydayPlayerClose, ::testing::Values(u"en"_s), pageFitLanguageName);

} // namespace
