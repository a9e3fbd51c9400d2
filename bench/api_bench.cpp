// Decoding figures of the device API: a large folder listing and a large
// photo album, with the album's peak heap use measured against its reply.
#include "nas_sdk/struct/file_item.h"
#include "nas_sdk/struct/model_readers.h"
#include "nas_sdk/struct/photo_album.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <atomic>
#include <malloc.h>

// Every heap allocation made while an album is decoded is counted, so that the
// peak of one decoding can be read: the C allocator's entry points forward to
// glibc. Counting is off for the other figures, whose many small allocations
// it would slow down by more than a tenth.
extern "C" {
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
void __libc_free(void *);
void *__libc_memalign(size_t, size_t);
}

namespace {

std::atomic<bool> countingHeap{false};
std::atomic<qint64> heapInUse{0};
std::atomic<qint64> heapPeak{0};

void noteAllocated(void *pointer)
{
    if (!pointer || !countingHeap.load(std::memory_order_relaxed))
        return;
    const qint64 now = heapInUse += qint64(malloc_usable_size(pointer));
    qint64 peak = heapPeak.load();
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
    }
}

void noteFreed(void *pointer)
{
    if (pointer && countingHeap.load(std::memory_order_relaxed))
        heapInUse -= qint64(malloc_usable_size(pointer));
}

} // namespace

extern "C" {
void *malloc(size_t size)
{
    void *pointer = __libc_malloc(size);
    noteAllocated(pointer);
    return pointer;
}
void *calloc(size_t count, size_t size)
{
    void *pointer = __libc_calloc(count, size);
    noteAllocated(pointer);
    return pointer;
}
void *realloc(void *old, size_t size)
{
    noteFreed(old);
    void *pointer = __libc_realloc(old, size);
    noteAllocated(pointer ? pointer : (size == 0 ? nullptr : old));
    return pointer;
}
void free(void *pointer)
{
    noteFreed(pointer);
    __libc_free(pointer);
}
void *memalign(size_t alignment, size_t size)
{
    void *pointer = __libc_memalign(alignment, size);
    noteAllocated(pointer);
    return pointer;
}
void *aligned_alloc(size_t alignment, size_t size)
{
    return memalign(alignment, size);
}
int posix_memalign(void **result, size_t alignment, size_t size)
{
    *result = memalign(alignment, size);
    return *result ? 0 : 12;
}
}

namespace {

// A listing reply as the device sends it, with the keys of a real entry.
QByteArray fileListReply(int entries)
{
    Json list = Json::array();
    for (int i = 0; i < entries; ++i) {
        const std::string name = "IMG_20240501_" + std::to_string(100000 + i) + ".jpg";
        list.push_back(Json{{"file_name", name},
                            {"absolute_path", "/Photos/2024/" + name},
                            {"absolute_path_parent", "/Photos/2024"},
                            {"uname", "U1000"},
                            {"file_type", "PIC"},
                            {"has_livp", i % 7 == 0},
                            {"is_file", true},
                            {"is_dual", false},
                            {"is_shared", false},
                            {"is_sys_dir", false},
                            {"is_usb", false},
                            {"is_doveri", false},
                            {"create_time", "2024-05-01 10:20:30"},
                            {"modify_time", "2024-05-01 10:20:30"},
                            {"file_path", "/Photos/2024"},
                            {"address", ""},
                            {"height", 3024},
                            {"width", 4032},
                            {"file_size", 2345678 + i},
                            {"file_ext_name", "jpg"}});
    }
    return QByteArray::fromStdString(Json{{"status", true}, {"msg", "SUCCESS"}, {"data", list}}.dump());
}

// An album reply compressed as the device compresses it: each text against the one before.
QByteArray albumReply(int photos)
{
    const auto compressed = [](const std::string &text, const std::string &previous) {
        size_t shared = 0;
        while (shared < text.size() && shared < previous.size() && text[shared] == previous[shared])
            ++shared;
        return shared == 0 ? text : std::to_string(shared) + "|" + text.substr(shared);
    };
    Json paths = Json::array(), times = Json::array(), types = Json::array(), livps = Json::array(),
         durations = Json::array();
    std::string previousPath, previousTime;
    for (int i = 0; i < photos; ++i) {
        const int day = 1 + (i / 400) % 28, month = 1 + (i / 11200) % 12;
        char date[32];
        std::snprintf(date, sizeof date, "2024-%02d-%02d %02d:%02d:%02d", month, day, (i / 60) % 24, i % 60,
                      (i * 7) % 60);
        const bool video = i % 20 == 0;
        const std::string path = "/DCIM/Camera/" + std::string(video ? "VID_" : "IMG_") + std::string(date, 10)
            + "_" + std::to_string(100000 + i) + (video ? ".mp4" : ".jpg");
        paths.push_back(compressed(path, previousPath));
        times.push_back(compressed(date, previousTime));
        types.push_back(video ? "VIDEO" : "PIC");
        livps.push_back(i % 9 == 0);
        durations.push_back(video ? 30 + i % 90 : 0);
        previousPath = path;
        previousTime = date;
    }
    const Json data{{"absolute_pathL", paths}, {"create_timeL", times}, {"file_typeL", types},
                    {"has_livpL", livps}, {"durationL", durations}};
    return QByteArray::fromStdString(Json{{"status", true}, {"msg", "SUCCESS"}, {"data", data}}.dump());
}

void BM_DecodeFileList(benchmark::State &state)
{
    const QByteArray body = fileListReply(int(state.range(0)));
    for (auto _ : state) {
        const auto reply = SdkResponse<QList<SdkFileItem>>::decode(body, objectList<SdkFileItem>);
        benchmark::DoNotOptimize(reply.data().size());
    }
    state.counters["reply_MB"] = double(body.size()) / 1e6;
}
BENCHMARK(BM_DecodeFileList)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DecodeAlbum(benchmark::State &state)
{
    const QByteArray body = albumReply(int(state.range(0)));
    qint64 peakGrowth = 0;
    qint64 kept = 0;
    countingHeap = true;
    for (auto _ : state) {
        const qint64 before = heapInUse.load();
        heapPeak = before;
        {
            const auto reply = SdkPhotoAlbum::decodeReply(body);
            kept = heapInUse.load() - before;
            benchmark::DoNotOptimize(reply.data().size());
        }
        peakGrowth = std::max(peakGrowth, heapPeak.load() - before);
    }
    countingHeap = false;
    state.counters["reply_MB"] = double(body.size()) / 1e6;
    // Heap above what held the reply, at its highest during the decoding and
    // what the decoded album keeps, as multiples of the reply's size.
    state.counters["peak_x_reply"] = double(peakGrowth) / double(body.size());
    state.counters["kept_x_reply"] = double(kept) / double(body.size());
}
BENCHMARK(BM_DecodeAlbum)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
