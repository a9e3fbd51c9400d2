// A long session of everyday use in the signed-in window against the fake
// device, on virtual time: each round opens every main page from the side
// menu, switches the language, opens a picture in the viewer and deletes a
// file through its row menu. After each round it prints the process's memory
// (resident set and heap in use) and the number of widgets, to see whether
// they level off, and at the end the least-squares slope of both over the
// second half of the session. It reports figures and asserts none of them.
//
//   QT_QPA_PLATFORM=offscreen LONG_SESSION_MINUTES=60 build-bench/bench/long_session
//
// The minutes are of the session's virtual time (60 by default). The fake
// device lives in the same process: its request logs, recycle bin, history
// and temporary tasks are emptied each round, so that what grows is the
// client's.
#include "nas_pc/tests/everyday_support.h"

#include "nas_core/router/navigator.h"
#include "nas_core/tests/language_switch_support.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/home/home_page.h"
#include "nas_pc/home/side_menu.h"
#include "testing/test_main/flush_deletes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QTest>

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using nas_file_manager::i18n::t;

namespace {

double residentMegabytes()
{
    QFile status(u"/proc/self/statm"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> pages = status.readAll().split(' ');
    return pages.size() > 1 ? pages[1].toDouble() * 4096 / (1024 * 1024) : 0;
}

double heapMegabytes()
{
    const struct mallinfo2 heap = mallinfo2();
    return double(heap.uordblks + heap.hblkhd) / (1024 * 1024);
}

struct Sample
{
    double minute;
    double value;
};

// Least squares over the samples, in units per round: the heap rises and
// falls as the connection pool and Qt's pixmap cache fill and empty, so the
// line through all of them says more than two of them would.
double slopePerRound(const std::vector<Sample> &samples, double roundsPerMinute)
{
    if (samples.size() < 2)
        return 0;
    double meanX = 0, meanY = 0;
    for (const Sample &sample : samples) {
        meanX += sample.minute;
        meanY += sample.value;
    }
    meanX /= double(samples.size());
    meanY /= double(samples.size());
    double covariance = 0, variance = 0;
    for (const Sample &sample : samples) {
        covariance += (sample.minute - meanX) * (sample.value - meanY);
        variance += (sample.minute - meanX) * (sample.minute - meanX);
    }
    return variance > 0 ? covariance / variance / roundsPerMinute : 0;
}

class LongSession : public EverydayFolderTest
{
protected:
    // A user looking at what is shown: events run and time moves on, and
    // what was given to deleteLater() goes, as at each turn of the client's
    // own event loop (the session runs outside it).
    void dwell(std::chrono::milliseconds time)
    {
        waitUntil([] { return false; }, time);
        flushDeletes();
    }

    void visitEveryMainPage()
    {
        for (int entry = 0; entry < SideMenu::kEntryCount; ++entry) {
            openSection(entry);
            dwell(2s);
        }
    }

    void switchLanguage(int round)
    {
        setFileManagerLanguage(round % 2 ? u"zh_CN"_s : u"en"_s);
        dwell(1s);
    }

    void openThePicture()
    {
        QAbstractItemView *view = openEverydayFolder();
        ASSERT_TRUE(doubleClickRow(view, u"photo.jpg"_s));
        ASSERT_TRUE(waitUntil([this] { return pictureInTheViewer(app.navigator()).isValid(); }));
        dwell(2s);
        auto *close = app.navigator().current()->page()->findChild<QAbstractButton *>(u"previewClose"_s);
        ASSERT_NE(close, nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
        settle();
        ASSERT_NO_FATAL_FAILURE(backToTheFirstMainPage());
    }

    void deleteAFile(int round)
    {
        const QString name = u"round %1.txt"_s.arg(round);
        content().addFile(kOwner, kFolder + u'/' + name, "a file of the session");
        QAbstractItemView *view = nullptr;
        page = openFolder(kFolder);
        ASSERT_TRUE(waitUntil([&] { return (view = folderView(page)) && findRow(view, name).isValid(); }));
        ASSERT_TRUE(chooseFromRowMenu(view, name, t().common().delete_()));
        ASSERT_TRUE(waitUntil([] { return !dialogTexts().isEmpty(); }));
        ASSERT_TRUE(clickButton(t().common().confirm()) || clickButton(t().common().ok()));
        ASSERT_TRUE(waitUntil([&] { return (view = folderView(page)) && !findRow(view, name).isValid(); }));
        dwell(1s);
    }

    // The fake device's own records, which would otherwise grow with the session.
    void emptyTheDeviceRecords()
    {
        content().recycleBin.clear();
        content().history.clear();
        sdk.nas().device().tempTasks().clear();
        sdk.nas().device().server().log().clear();
        sdk.nas().portal().server().log().clear();
    }
};

TEST_P(LongSession, EverydayUse)
{
    const int minutes = qEnvironmentVariableIsSet("LONG_SESSION_MINUTES")
                            ? qEnvironmentVariableIntValue("LONG_SESSION_MINUTES") : 60;
    const auto start = sdk.clock().now();
    const auto elapsed = [&] {
        return std::chrono::duration<double, std::ratio<60>>(sdk.clock().now() - start).count();
    };
    std::printf("round  minutes  resident MB  heap MB  widgets\n");
    std::vector<Sample> laterResident, laterHeap;
    int rounds = 0;
    for (int round = 1; elapsed() < minutes; ++round) {
        ASSERT_NO_FATAL_FAILURE(visitEveryMainPage());
        ASSERT_NO_FATAL_FAILURE(switchLanguage(round));
        ASSERT_NO_FATAL_FAILURE(openThePicture());
        ASSERT_NO_FATAL_FAILURE(deleteAFile(round));
        emptyTheDeviceRecords();
        malloc_trim(0);
        const double minute = elapsed(), resident = residentMegabytes(), heap = heapMegabytes();
        std::printf("%5d  %7.1f  %11.1f  %7.2f  %7lld\n", round, minute, resident, heap,
                    static_cast<long long>(QApplication::allWidgets().size()));
        std::fflush(stdout);
        if (minute >= minutes / 2.0) {
            laterResident.push_back({minute, resident * 1024});
            laterHeap.push_back({minute, heap * 1024});
        }
        rounds = round;
    }
    const double roundsPerMinute = rounds / elapsed();
    std::printf("second half: resident %+.1f KB/round, heap %+.1f KB/round\n",
                slopePerRound(laterResident, roundsPerMinute), slopePerRound(laterHeap, roundsPerMinute));
}

INSTANTIATE_TEST_SUITE_P(English, LongSession, ::testing::Values(u"en"_s), pageFitLanguageName);

} // namespace
