// The image cache against the fake device's thumbnails over loopback: memory,
// disk and device levels, keys without the session, cancelling, removing,
// clearing and expiry.
#include "nas_core/image/image_cache.h"
#include "nas_core/tests/picture_bytes.h"
#include "nas_sdk/tests/file_mode.h"
#include "nas_sdk/tests/runtime_test_support.h"
#include "testing/device/fake_device.h"

#include <QDirIterator>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Runs an image cache over a temporary folder against a fake device on loopback and tells from the
// device's request log which level answered. The fixture signs in a user, publishes one red
// picture and gives its address and key. Tests load it, then clear memory, switch the account,
// remove the key or advance a virtual clock, and load again: an unchanged request count means that
// memory or disk answered. Loading runs the event loop until the callback fires. Bytes reach the
// disk only after the picture is delivered, so tests that expect files in the folder poll for
// them.
const QString kPhone = u"13900000001"_s;
const QString kPicture = u"/Photos/sunset.png"_s;
const QString kKey = u"thumbnail/FAKENAS0001/U1000/Photos/sunset.png"_s;
const QString kThumbnailPath = u"/hollvue/fs/thumbnail/U1000/Photos/sunset.png"_s;
// A size to cover, not to fit into: 400 × 300 is scaled by the larger of 100/400 and 100/300, so
// it becomes 133 × 100, where fitting would give 100 × 75.
const QSize kCover(100, 100);

class ImageCacheTest : public testing::Test
{
protected:
    ImageCacheTest()
    {
        endpoint = *device.listenWired();
        device.state().addUser({kPhone, u"U1000"_s, {}, true, u"owner"_s});
        sid = device.state().openSession(kPhone);
        device.content().addFile(u"U1000"_s, kPicture, pngBytes(QSize(400, 300), Qt::red));
    }

    // The thumbnail's address in the given session, as the pages build it.
    ImageRequest thumbnail(QSize size = kCover, const QString &session = {})
    {
        // Another session changes only the query, never the key. An empty one stands for the
        // fixture's own sid.
        const QString query = u"?sid="_s + (session.isEmpty() ? sid : session) + u"&nas="_s + device.state().serial();
        return {QUrl(endpoint.url().toString() + kThumbnailPath + query), kKey, size};
    }

    // Asks for the picture and runs the event loop until it has come.
    QImage load(const ImageRequest &request)
    {
        // The optional keeps "not answered yet" apart from a null image, which is the answer to a
        // failed load.
        std::optional<QImage> delivered;
        cache->request(request, &context, [&](const QImage &image) { delivered = image; });
        if (!processEventsUntil([&] { return delivered.has_value(); }))
            throw std::runtime_error("the picture did not come");
        return *delivered;
    }

    // Matches the path without its query, so requests from different sessions count together. A
    // request the device held until the cache gave up counts too.
    int deviceRequests() { return int(device.server().log().withPath(kThumbnailPath).size()); }

    QStringList folderFiles() const { return filesUnder(folder.path()); }

    static QStringList filesUnder(const QString &path)
    {
        QStringList files;
        // Recursive, so the checks do not depend on how the cache arranges its subfolders.
        QDirIterator entries(path, QDir::Files, QDirIterator::Subdirectories);
        while (entries.hasNext())
            files.append(entries.next());
        return files;
    }

    // Every byte the cache folder holds.
    QByteArray folderBytes() const
    {
        // Stays empty until some file has content, which is what the tests poll for before they
        // look at the disk.
        QByteArray all;
        for (const QString &path : folderFiles()) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                all += file.readAll();
        }
        return all;
    }

    // Declared before the cache, whose initializer needs its path. Members go in reverse order, so
    // the context and the cache are gone before the device and the folder.
    QTemporaryDir folder;
    fixture::FakeDevice device;
    fixture::Endpoint endpoint;
    QString sid;
    std::unique_ptr<ImageCache> cache = std::make_unique<ImageCache>(folder.path());
    QObject context;
};

TEST_F(ImageCacheTest, DeviceThenMemoryThenDiskAfterMemoryIsCleared)
{
    const QImage first = load(thumbnail());
    // 400 × 300 decoded to cover 100 × 100.
    EXPECT_EQ(first.size(), QSize(133, 100));
    EXPECT_EQ(first.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(deviceRequests(), 1);

    bool delivered = false;
    // Calls request() directly because load() runs the event loop and could not tell an answer
    // given inside the call from a later one. Ticket 0 means nothing is pending.
    const ImageCache::Ticket ticket = cache->request(thumbnail(), &context, [&](const QImage &image) {
        delivered = image.size() == first.size();
    });
    EXPECT_TRUE(delivered) << "a picture in memory comes at once";
    EXPECT_EQ(ticket, 0u);

    cache->clearMemory();
    EXPECT_EQ(load(thumbnail()).size(), first.size());
    // Another size is decoded from the same bytes on disk.
    EXPECT_EQ(load(thumbnail(QSize())).size(), QSize(400, 300));
    EXPECT_EQ(deviceRequests(), 1);
}

TEST_F(ImageCacheTest, KeysHoldNoSessionSoANewSignInFindsThePicture)
{
    load(thumbnail());
    // The bytes go to disk after the picture was handed over.
    ASSERT_TRUE(pollUntil([&] { return !folderBytes().isEmpty(); }));
    // On an empty folder this would pass without proving anything, hence the poll before it.
    EXPECT_FALSE(folderBytes().contains(sid.toLatin1())) << "the disk level holds the session id";

    cache->clearMemory();
    const QString nextSession = device.state().openSession(kPhone);
    EXPECT_FALSE(load(thumbnail(kCover, nextSession)).isNull());
    EXPECT_EQ(deviceRequests(), 1);
}

TEST_F(ImageCacheTest, PicturesAreKeptPerAccountAndDeviceAndMemoryGoesWithTheAccount)
{
    cache->setAccount(u"FAKENAS0001/U1000"_s);
    load(thumbnail());
    ASSERT_TRUE(pollUntil([&] { return !folderBytes().isEmpty(); }));
    EXPECT_EQ(deviceRequests(), 1);

    // The same key for another device's account: never the first one's picture.
    cache->setAccount(u"OTHERNAS0002/U1000"_s);
    // The request count rises from 1 to 2 because the bytes stored for the first account do not
    // answer for the second, though key and address are the same.
    EXPECT_FALSE(load(thumbnail()).isNull());
    EXPECT_EQ(deviceRequests(), 2);

    // Signed out, then in again: memory kept nothing, the disk still has the picture.
    cache->setAccount(QString());
    cache->setAccount(u"FAKENAS0001/U1000"_s);
    bool atOnce = false;
    cache->request(thumbnail(), &context, [&](const QImage &) { atOnce = true; });
    // Has to be checked before the event loop runs, since the pending request sets the flag once
    // the disk has answered.
    EXPECT_FALSE(atOnce) << "the signed-out account's picture stayed in memory";
    EXPECT_FALSE(load(thumbnail()).isNull());
    EXPECT_EQ(deviceRequests(), 2);
}

// A picture memory does not hold comes after request() returned, however
// quickly the disk and the decoding answer: the caller has its ticket first.
TEST_F(ImageCacheTest, APictureNotInMemoryComesAfterTheRequestReturned)
{
    load(thumbnail());
    ASSERT_TRUE(pollUntil([&] { return !folderBytes().isEmpty(); }));
    // Each size is a load of its own, from the bytes on disk.
    for (int side = 10; side < 30; ++side) {
        SCOPED_TRACE(side);
        bool returned = false;
        // Takes the value of `returned` at the moment of the callback: false if it ran inside
        // request(), true if it came later.
        std::optional<bool> cameAfterReturn;
        const ImageCache::Ticket ticket = cache->request(thumbnail(QSize(side, side)), &context,
                                                         [&](const QImage &) { cameAfterReturn = returned; });
        returned = true;
        EXPECT_NE(ticket, 0u);
        ASSERT_TRUE(processEventsUntil([&] { return cameAfterReturn.has_value(); }));
        EXPECT_TRUE(*cameAfterReturn);
    }
    EXPECT_EQ(deviceRequests(), 1);
}

TEST_F(ImageCacheTest, CancelledRequestsAndGoneViewsGetNothing)
{
    // Holds only the first reply, so both requests are still open when one is cancelled and the
    // other loses its view.
    device.server().faults().inject(kThumbnailPath, fixture::Fault::hold().once());
    int cancelledCalls = 0;
    const ImageCache::Ticket cancelled = cache->request(thumbnail(), &context, [&](const QImage &) { ++cancelledCalls; });
    auto *view = new QObject;
    int goneCalls = 0;
    cache->request(thumbnail(), view, [&](const QImage &) { ++goneCalls; });
    // One held reply for two requests, as they share a load.
    ASSERT_TRUE(processEventsUntil([&] { return device.server().heldReplyCount() == 1; }));

    cache->cancel(cancelled);
    delete view;
    device.server().releaseHeldReplies();
    // A later request for the same picture still gets it.
    EXPECT_FALSE(load(thumbnail()).isNull());
    // Gives a late callback the chance to arrive before the counts are compared with zero.
    drainEvents();
    EXPECT_EQ(cancelledCalls, 0);
    EXPECT_EQ(goneCalls, 0);
}

TEST_F(ImageCacheTest, RequestsForOnePictureShareOneLoad)
{
    int calls = 0;
    // All three are asked before the event loop runs, so the later ones meet a load still under
    // way. A null image is not counted and would let the wait run out.
    for (int i = 0; i < 3; ++i)
        cache->request(thumbnail(), &context, [&](const QImage &image) { calls += image.isNull() ? 0 : 1; });
    ASSERT_TRUE(processEventsUntil([&] { return calls == 3; }));
    EXPECT_EQ(deviceRequests(), 1);
}

TEST_F(ImageCacheTest, ClearEmptiesMemoryAndDisk)
{
    load(thumbnail());
    await(cache->clear());
    EXPECT_TRUE(folderBytes().isEmpty());
    load(thumbnail());
    EXPECT_EQ(deviceRequests(), 2);
}

TEST_F(ImageCacheTest, RemovedPictureIsFetchedAgainAndAnnounced)
{
    load(thumbnail());
    // The new picture has the same path and key, so only its colour tells a fresh fetch from a
    // kept copy.
    device.content().addFile(u"U1000"_s, kPicture, pngBytes(QSize(400, 300), Qt::blue));
    // Has to watch before remove(), as the signal is expected by the time that call returns.
    QSignalSpy removed(cache.get(), &ImageCache::removed);
    cache->remove(kKey);
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed.at(0).at(0).toString(), kKey);
    EXPECT_EQ(load(thumbnail()).pixelColor(10, 10), QColor(Qt::blue));
    EXPECT_EQ(deviceRequests(), 2);
}

TEST_F(ImageCacheTest, ExpiredBytesOnDiskAreFetchedAgain)
{
    // In place before the first load, so that the stored bytes get their age from the virtual
    // clock.
    VirtualTime time(toTimePoint(QDateTime(QDate(2026, 1, 5), QTime(9, 0))));
    ImageRequest request = thumbnail();
    request.maxAge = 1h;
    load(request);
    cache->clearMemory();
    time.clock->advance(59min);
    load(request);
    EXPECT_EQ(deviceRequests(), 1);
    cache->clearMemory();
    // The bytes are now 61 minutes old against a limit of 60. The read at 59 minutes did not renew
    // them, or they would count as 2 minutes old and the device would not be asked.
    time.clock->advance(2min);
    load(request);
    EXPECT_EQ(deviceRequests(), 2);
}

// A picture the device is slow to send is given up at its time limit; the
// next request asks again.
TEST_F(ImageCacheTest, ADeviceSlowerThanTheTimeLimitGivesANullImage)
{
    VirtualTime time(toTimePoint(QDateTime(QDate(2026, 1, 5), QTime(9, 0))));
    device.server().faults().inject(kThumbnailPath, fixture::Fault::hold().once());
    ImageRequest request = thumbnail();
    request.timeLimit = 3s;
    std::optional<QImage> delivered;
    cache->request(request, &context, [&](const QImage &image) { delivered = image; });
    // The clock may move only once the request has reached the device; otherwise the limit could
    // pass before anything was sent.
    ASSERT_TRUE(processEventsUntil([&] { return device.server().heldReplyCount() == 1; }));
    time.clock->advance(2900ms);
    drainEvents();
    EXPECT_FALSE(delivered.has_value());
    // 2900 ms and 200 ms make 3100 ms, just past the 3 s limit, while the first step alone stayed
    // below it.
    time.clock->advance(200ms);
    ASSERT_TRUE(processEventsUntil([&] { return delivered.has_value(); }));
    EXPECT_TRUE(delivered->isNull());
    device.server().releaseHeldReplies();
    EXPECT_FALSE(load(request).isNull());
    EXPECT_EQ(deviceRequests(), 2);
}

TEST_F(ImageCacheTest, AViewLetsGoOfItsPictureInMemoryButTheDiskKeepsIt)
{
    load(thumbnail());
    // A second size under the same key, so that dropping the key has more than one picture to
    // remove.
    load(thumbnail(QSize(50, 50)));
    ASSERT_TRUE(pollUntil([&] { return !folderBytes().isEmpty(); }));
    ASSERT_TRUE(cache->holdsInMemory(kKey));
    cache->dropFromMemory(kKey);
    EXPECT_FALSE(cache->holdsInMemory(kKey)) << "every size goes";
    EXPECT_TRUE(await(cache->holds(kKey)));
    EXPECT_FALSE(load(thumbnail()).isNull());
    EXPECT_EQ(deviceRequests(), 1);
}

TEST_F(ImageCacheTest, WhatIsNoPictureComesAsANullImageAndIsNotKept)
{
    struct Case
    {
        const char *name;
        fixture::Fault fault;
    };
    const Case cases[] = {
        {"missing file", fixture::Fault::status(404)},
        {"refused connection", fixture::Fault::refuse()},
        {"bytes that are no picture", fixture::Fault::answer(fixture::HttpResponse::text(200, "not a picture"))},
        {"truncated picture", fixture::Fault::truncatedBody()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Applies to every request until clear(), so a repeated attempt would meet the same fault.
        device.server().faults().inject(kThumbnailPath, c.fault.always());
        ImageRequest request = thumbnail();
        // A key of its own for each case: a failure that was kept would show as an extra file and
        // could not stand in for the good picture loaded at the end.
        request.key = QString::fromLatin1(c.name);
        EXPECT_TRUE(load(request).isNull());
        device.server().faults().clear();
    }
    // Disk writes keep their order: once the good picture is on disk, a failed
    // one would have been too.
    EXPECT_FALSE(load(thumbnail()).isNull());
    ASSERT_TRUE(pollUntil([&] { return !folderFiles().isEmpty(); }));
    EXPECT_EQ(folderFiles().size(), 1);
}

// The pictures on disk are the user's alone, also in a folder an earlier
// version left readable by others.
TEST_F(ImageCacheTest, TheDiskFolderIsTheUsersAlone)
{
    for (const bool leftReadable : {false, true}) {
        SCOPED_TRACE(leftReadable ? "left readable" : "fresh");
        const QString images = folder.filePath(leftReadable ? u"old/images"_s : u"new/images"_s);
        if (leftReadable) {
            ASSERT_TRUE(QDir().mkpath(images));
            // Mode 0755, set explicitly because the mode mkpath() gives depends on the umask. It
            // has to be in place before the cache opens the folder, which is then expected to
            // tighten it to 0700.
            QFile::setPermissions(images, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                              | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        }
        // A new cache starts with empty memory, so the load below has to fetch the picture and
        // write it into this folder.
        cache = std::make_unique<ImageCache>(images);
        load(thumbnail());
        ASSERT_TRUE(pollUntil([&] { return !filesUnder(images).isEmpty(); }));

        EXPECT_EQ(modeOf(images), 0700);
        for (const QString &file : filesUnder(images))
            EXPECT_EQ(modeOf(file), 0600) << file.toStdString();
    }
}

} // namespace
