// libFuzzer target over the JSON parser, the reply envelope and the album
// decoders: no input may crash them, the parser must agree with the JSON
// library's own, and the streamed album decoder and the listing read from
// simdjson must agree with the ones that read a JSON tree.
#include "nas_sdk/api/strategy.h"
#include "nas_sdk/struct/file_item.h"
#include "nas_sdk/struct/model_readers.h"
#include "nas_sdk/struct/photo_album.h"
#include "nas_sdk/struct/total_list.h"

#include <QCoreApplication>

#include <cstdlib>

namespace {

// Bodies nested this deep are left out of the comparison: the tree decoder
// refuses them while the streamed one may still read them.
bool shallow(QByteArrayView body)
{
    int depth = 0;
    for (char c : body) {
        depth += c == '[' || c == '{' ? 1 : 0;
        if (depth > 100)
            return false;
    }
    return true;
}

// The fast parser takes and refuses what the library's parser does, and gives its tree.
void checkParser(QByteArrayView body)
{
    const std::optional<Json> parsed = parseJson(body);
    if (parsed.has_value() != isJsonText(body))
        std::abort();
    if (!shallow(body))
        return;
    if (parsed.has_value() != Json::accept(body.begin(), body.end()))
        std::abort();
    if (parsed && parsed->dump() != Json::parse(body.begin(), body.end()).dump())
        std::abort();
}

void checkAlbum(QByteArrayView body)
{
    const auto streamed = SdkPhotoAlbum::decodeReply(body);
    const auto tree = SdkResponse<SdkPhotoAlbum>::decode(body, SdkPhotoAlbum::fromJson);
    for (const SdkPhotoRemote &photo : streamed.data()) {
        (void)photo.createtime();
        (void)photo.playInfoPath();
    }
    if (shallow(body) && !(streamed == tree))
        std::abort();
}

// A listing read from simdjson's reading has the records, member order
// included, of one read from the tree.
void checkListing(QByteArrayView body)
{
    const auto files = SdkResponse<QList<SdkFileItem>>::decode(body, objectList<SdkFileItem>);
    const auto fromTree = [](Json data) { return objectList<SdkFileItem>(std::move(data)); };
    const auto treeFiles = SdkResponse<QList<SdkFileItem>>::decode(body, fromTree);
    if (files.status() != treeFiles.status() || files.data().size() != treeFiles.data().size())
        std::abort();
    for (qsizetype i = 0; i < files.data().size(); ++i) {
        const SdkFileItem &file = files.data()[i];
        (void)file.fileType();
        (void)file.stopPath();
        if (file.toString() != treeFiles.data()[i].toString())
            std::abort();
    }
}

void checkEnvelopes(QByteArrayView body)
{
    checkListing(body);
    const auto bin = SdkResponse<SdkTotalList<SdkRecycleAllItem>>::decode(
        body, [](const Json &value) { return SdkTotalList<SdkRecycleAllItem>(value); });
    for (const SdkRecycleAllItem &entry : bin.data().list())
        (void)entry.fileType();
    const auto strategy = SdkResponse<SdkStrategyData>::decode(body, [](const Json &v) { return SdkStrategyData(v); });
    const Json modules = strategy.data().strategyObjSvr().nasModuleStrategy();
    const Json compose = strategy.data().strategyCompose().toJson();
    (void)NasStrategy::deepMerge(modules, compose);
    (void)NasStrategy::getDifferences(modules, compose);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView body(reinterpret_cast<const char *>(data), qsizetype(size));
    checkParser(body);
    checkAlbum(body);
    checkEnvelopes(body);
    return 0;
}
