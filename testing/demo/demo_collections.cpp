/*
 * Fills the shares, the recycle bin and the browsing history with entries that refer to files
 * already in the owner's space. The holiday pictures and videos must therefore be seeded before
 * seedDemoCollections runs. The bin and the history both draw their ids from content.nextId, so
 * reordering the steps can change which ids they get.
 */
#include "testing/demo/demo_collections.h"

#include "testing/device/device_content.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kDemoOwner = u"U1000"_s;
const QString kDemoBob = u"U1001"_s;

// A picture of the owner's holiday, the same bytes in Bob's space.
QByteArray holidayPicture(fixture::DeviceContent &content, int number)
{
    // A missing picture yields empty bytes rather than an error. Number 11 reads IMG_1011.jpg.
    return content.space(kDemoOwner).value(u"/Pictures/Holiday/IMG_%1.jpg"_s.arg(1000 + number)).content;
}

void seedShares(fixture::DeviceContent &content)
{
    content.addFolder(kDemoBob, u"/Travel 2023"_s);
    for (int i = 1; i <= 6; ++i)
        content.addFile(kDemoBob, u"/Travel 2023/Beach %1.jpg"_s.arg(i), holidayPicture(content, i + 10));
    content.addFile(kDemoBob, u"/Travel 2023/Itinerary.pdf"_s, QByteArray(18'000, 'p'));
    content.addFolder(kDemoBob, u"/Travel 2023/Museum"_s);
    content.addFile(kDemoBob, u"/Travel 2023/Museum/Ticket.png"_s, holidayPicture(content, 3));
    content.addFolder(kDemoBob, u"/Recipes"_s);
    content.addFile(kDemoBob, u"/Recipes/Tomato soup.txt"_s, "Tomatoes, onion, garlic, basil.\n");
    // This assignment replaces the whole list of shares, so any set earlier are dropped.
    content.shares = {{kDemoBob, u"/Travel 2023"_s}, {kDemoBob, u"/Recipes"_s}, {kDemoOwner, u"/Pictures/Holiday"_s}};
}

// Entries deleted from the owner's space, newest first as the device lists them.
void seedRecycleBin(fixture::DeviceContent &content)
{
    // The entries are first created as ordinary files and then taken out again below, so the bin
    // holds what the space really held.
    content.addFile(kDemoOwner, u"/Old quarterly report.docx"_s, QByteArray(48'000, 'd'));
    content.addFolder(kDemoOwner, u"/Old projects"_s);
    content.addFile(kDemoOwner, u"/Old projects/plan.txt"_s, "Draft plan.\n");
    content.addFile(kDemoOwner, u"/Old projects/budget.xlsx"_s, QByteArray(9'000, 'x'));
    content.addFile(kDemoOwner, u"/Pictures/Blurry photo taken on the bus on a rainy afternoon.jpg"_s,
                    holidayPicture(content, 5));
    content.addFile(kDemoOwner, u"/Empty note.txt"_s, {});
    // Nothing sorts the bin afterwards, so a new entry belongs at the place its time gives it,
    // newest first.
    const QList<std::pair<QString, QString>> deleted{
        {u"/Old quarterly report.docx"_s, u"2024-05-02 08:00:00"_s},
        {u"/Old projects"_s, u"2024-04-28 19:12:40"_s},
        {u"/Pictures/Blurry photo taken on the bus on a rainy afternoon.jpg"_s, u"2024-04-20 10:05:11"_s},
        {u"/Empty note.txt"_s, u"2024-04-02 07:45:00"_s}};
    for (const auto &[path, time] : deleted) {
        QList<fixture::DeviceFile> files = content.take(kDemoOwner, path);
        // A folder's path is a prefix of the paths below it, so sorting puts it ahead of its
        // contents: "/Old projects", then "/Old projects/budget.xlsx", then "/Old
        // projects/plan.txt".
        std::sort(files.begin(), files.end(), [](const auto &a, const auto &b) { return a.path < b.path; });
        content.recycleBin.append({content.nextId(), kDemoOwner, files, time});
    }
}

fixture::DeviceContent::Json historyPictures(int first, int count)
{
    // Only the second picture of each run is marked as a live photo: first 1 and count 9 give
    // IMG_1001 to IMG_1009, with the mark on IMG_1002.
    fixture::DeviceContent::Json pictures = fixture::DeviceContent::Json::array();
    for (int i = first; i < first + count; ++i)
        pictures.push_back({{"path_uname", "U1000"},
                            {"absolute_path", u"/Pictures/Holiday/IMG_%1.jpg"_s.arg(1000 + i).toStdString()},
                            {"has_livp", i == first + 1}});
    return pictures;
}

void seedHistory(fixture::DeviceContent &content)
{
    using Json = fixture::DeviceContent::Json;
    // The video names carry a running number, so the name is looked up instead of written out. The
    // first match in key order wins, since a non-empty `video` is kept; with no match it stays
    // empty, and so do the name and path in the history.
    QString video;
    for (const QString &path : content.space(kDemoOwner).keys())
        video = video.isEmpty() && path.startsWith(u"/Videos/") && path.endsWith(u".mp4") ? path : video;
    // Replaces any earlier history. The entries stand newest first, and the picture runs must stay
    // within the 24 holiday pictures that the demo files hold.
    content.history = {
        Json{{"history_id", content.nextId()}, {"type", 4}, {"create_time", "2024-05-03 21:14:05"},
             {"term_model", "PC"}, {"pictureL", historyPictures(1, 9)}},
        Json{{"history_id", content.nextId()}, {"type", 5}, {"create_time", "2024-05-02 20:01:44"},
             {"term_model", "iPhone 13"}, {"file_name", video.section(u'/', -1).toStdString()},
             {"absolute_path", video.toStdString()},
             {"path_uname", "U1000"}, {"duration", 3725}, {"pos", 600}, {"pictureL", Json::array()}},
        Json{{"history_id", content.nextId()}, {"type", 4}, {"create_time", "2024-04-30 08:30:12"},
             {"term_model", "PC"}, {"pictureL", historyPictures(12, 3)}}};
}

} // namespace

void seedDemoCollections(fixture::DeviceContent &content)
{
    seedShares(content);
    seedRecycleBin(content);
    seedHistory(content);
}
