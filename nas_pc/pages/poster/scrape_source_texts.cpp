/*
 * Turns one scrape source record into the texts and flags of its row. Each function reads the
 * record afresh and keeps nothing, and the status code decides which wording or which pair of
 * numbers is used.
 */
#include "nas_pc/pages/poster/scrape_source_texts.h"

#include "nas_file_manager/i18n/strings.h"

using nas_file_manager::i18n::t;

namespace poster {

namespace {

constexpr qsizetype kShownNameLength = 50;

enum ScrapeStatus : qint64 { waiting = 0, scanning = 1, complete = 2, completeAll = 3, failed = 5 };

} // namespace

QString scrapeSourceName(const SdkScrapeListData &source)
{
    // The length is counted in UTF-16 units: 50 pass unchanged, while 51 become 50 plus three
    // dots.
    const QString name = source.name();
    if (name.size() <= kShownNameLength)
        return name;
    return name.left(kShownNameLength) + QStringLiteral("...");
}

QString scrapeSourceCount(const SdkScrapeListData &source)
{
    const auto pair = [](qint64 done, qint64 all) { return QString::number(done) + u'/' + QString::number(all); };
    // Only a waiting source takes its numbers from the detail record; a scanning one already uses
    // the scraped and found totals.
    if (source.status() != waiting)
        return pair(source.scrape_count(), source.video_count());
    const SdkScrapeDetail detail = source.detail();
    // Both values at -1 mean there is no progress yet, which would otherwise show as "-1/-1".
    if (detail.total() == -1 && detail.index() == -1)
        return QStringLiteral("0/0");
    return pair(detail.index(), detail.total());
}

QString scrapeSourceContent(const SdkScrapeListData &source)
{
    const auto &poster = t().poster();
    switch (source.status()) {
    case scanning:
        return poster.scrapingInProgress() + source.detail().currentFile();
    case waiting:
        return poster.scanningLocalFiles();
    default:
        // Finished, failed and unknown codes all end here and show where the source lies.
        if (source.storageType() == u"Mobile139")
            return poster.from({.user = source.storageUser(), .cloud = t().cloud().mobileCloud()});
        return poster.localPath() + source.absolute_path();
    }
}

QString scrapeSourceState(const SdkScrapeListData &source)
{
    const auto &poster = t().poster();
    switch (source.status()) {
    case waiting:
        return poster.waiting();
    case scanning:
        return poster.scanningInProgress();
    case complete:
    case completeAll:
        return poster.scanComplete();
    case failed:
        return poster.error();
    default:
        // An unknown code, such as 4, leaves the state text empty.
        return {};
    }
}

bool isScrapeSourceRunning(const SdkScrapeListData &source)
{
    return source.status() == waiting || source.status() == scanning;
}

bool isPartnerContentSource(const SdkScrapeListData &source)
{
    return source.absolute_path().startsWith(QStringLiteral("/m3u8"));
}

} // namespace poster
