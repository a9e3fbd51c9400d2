/*
 * Measures how the file page's table copes with a large folder: the time to the first painted
 * rows, the slowest scroll step and the time to change the sort order. Made-up entries are cut
 * into pages and put straight into the state's page list, then reloadFinished() has the state take
 * them in. The table is already on screen by then, so building the window stays out of the
 * figures. Each timing takes in a turn of the event loop and a forced repaint.
 */
#include "file_list_figures.h"

#include "elapsed_ms.h"

#include "nas_core/router/locator.h"
#include "nas_pc/pages/file/file_items_view.h"
#include "nas_pc/pages/file/file_sdk.h"
#include "nas_pc/pages/file/file_state.h"
#include "nas_pc/pages/file/file_table.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <iostream>
#include <memory>

namespace {

// Folders first, then files of every kind the icons know, with times and sizes
// that differ from one entry to the next.
std::vector<SdkFileItem> decodedEntries(int count)
{
    const char *extensions[] = {"txt", "pdf", "docx", "xlsx", "zip", "mp3", "exe", "pptx"};
    std::vector<SdkFileItem> items;
    items.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        // Entries 0, 25, 50 and so on are folders, which carry no extension in their name.
        const bool folder = i % 25 == 0;
        const std::string extension = extensions[i % 8];
        // The multiplication scatters the numbers, so that sorting by name has real work to do:
        // with a count of 10000, entry 1 is called 7919 and entry 2 is called 5838.
        const std::string name = "entry " + std::to_string((i * 7919) % count) + (folder ? "" : "." + extension);
        items.emplace_back(Json{{"file_name", name},
                                           {"absolute_path", "/big/" + name},
                                           {"file_path", "/big"},
                                           {"is_file", !folder},
                                           {"file_ext_name", folder ? "" : extension},
                                           {"file_type", "DOC"},
                                           {"file_size", (i * 104729) % 50000000},
                                           {"create_time", "2024-" + std::to_string(1 + i % 12) + "-01 10:00:00"},
                                           {"modify_time", "2024-05-01 10:20:30"}});
    }
    return items;
}

} // namespace

void reportFileListFigures(int argc, char **argv, int entries)
{
    QApplication app(argc, argv);
    FileSdk fileSdk(Locator::instance());
    const std::shared_ptr<FileState> state = fileSdk.openFolder(QStringLiteral("/big"));
    FileTable table(*state);
    table.resize(1080, 600);
    table.show();
    QApplication::processEvents();

    // The pages as they arrive from the device, with the sort keys their
    // fetches made, joined and sorted by the state.
    std::vector<SdkFileItem> all = decodedEntries(entries);
    for (int first = 0; first < entries; first += FileState::kPageSize) {
        auto page = std::make_shared<FileState::PageItemState>();
        // The last page is short when the count is not a multiple of kPageSize; std::min keeps its
        // end within the entries.
        page->items.assign(all.begin() + first, all.begin() + std::min(entries, first + FileState::kPageSize));
        page->keys = FileState::sortKeysOf(page->items);
        page->dirty = false;
        state->pages.push_back(page);
    }
    QElapsedTimer firstPage;
    firstPage.start();
    state->reloadFinished();
    QWidget *viewport = table.view()->viewport();
    // The view lays its rows out on its next turn of the event loop, then paints.
    QApplication::processEvents();
    // repaint() paints before it returns, where update() would only ask for a later paint that the
    // clock might miss.
    viewport->repaint();
    const double firstPageMs = msSince(firstPage);

    QScrollBar *bar = table.view()->verticalScrollBar();
    double longestFrame = 0;
    for (int value = 0; value <= bar->maximum(); value += bar->pageStep()) {
        QElapsedTimer frame;
        frame.start();
        bar->setValue(value);
        QApplication::processEvents();
        viewport->repaint();
        // The longest frame is kept because an average would hide a single stall.
        longestFrame = std::max(longestFrame, msSince(frame));
    }

    QElapsedTimer sort;
    sort.start();
    fileSdk.orderItem.set(OrderItem::name);
    QApplication::processEvents();
    viewport->repaint();
    const double sortMs = msSince(sort);

    std::cout << "file_list entries=" << entries << " first_page_ms=" << qRound(firstPageMs)
              << " scroll_max_frame_ms=" << qRound(longestFrame) << " sort_ms=" << qRound(sortMs) << std::endl;
}
