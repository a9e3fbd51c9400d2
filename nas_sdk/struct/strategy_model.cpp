/*
 * Fetches the device's strategy reply, merges its two module maps and spreads the result over
 * observable switches. loadData first resets the switches, then awaits the reply and hands a
 * successful one to apply, which sets the switches key by key and keeps the merged map. mergedMap
 * returns that kept map, or one built from default values. The defaults are stated once, in the
 * property initialisers; reset and mergedMap both read them from a temporary StrategyModel.
 */
#include "nas_sdk/struct/strategy_model.h"

#include "nas_sdk/api/strategy.h"
#include "nas_sdk/log/log.h"

#include <QPointer>

#include <cstdio>

namespace {

// Diagnostics that go to the console only, not to the log files.
void printLine(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    // Flushed at once, so the line shows even where stdout is buffered.
    std::fflush(stdout);
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

SdkNasModuleStrategy SdkNasModuleStrategy::fromJson(const Json &json)
{
    SdkNasModuleStrategy strategy;
    // items() on an array would yield the indexes as keys, so anything but a map stops here with
    // an empty list.
    if (!json.is_object())
        return strategy;
    for (const auto &[key, value] : json.items()) {
        SdkNasModuleStrategyChild child(value);
        // The map key becomes part of the entry: {"aria2": {"enabled": true}} gives a child with
        // enabled() true and label() "aria2".
        child.setLabel(QString::fromStdString(key));
        strategy.list.append(std::move(child));
    }
    return strategy;
}

Json SdkStrategyData::mergedModules() const
{
    // The overlay goes second. "strategy_compose" holds the module keys at its top level, while
    // "strategyObj_svr" nests them under "nasModuleStrategy", hence the different accessors.
    return NasStrategy::deepMerge(strategyObjSvr().nasModuleStrategy(), strategyCompose().toJson());
}

StrategyModel::StrategyModel(QObject *parent)
    : QObject(parent)
{
}

Json StrategyModel::mergedMap() const
{
    if (m_mergedMap)
        return *m_mergedMap;
    // Read from a fresh model rather than from this one, whose switches may have been changed
    // since.
    const StrategyModel defaults;
    const auto enabled = [](const QProperty<bool> &flag) { return Json{{"enabled", flag.value()}}; };
    return Json{
        {"kvoz", enabled(defaults.isKVOZEnable)},
        {"videoPlayback", enabled(defaults.isVideoPlaybackEnable)},
        {"aria2", enabled(defaults.isAria2Enable)},
        {"verysync", enabled(defaults.isVerySyncEnable)},
        {"aiPhotoAlbum", enabled(defaults.isAiPhotoEnable)},
        {"ipc", enabled(defaults.isIPCEnable)},
        {"qv", enabled(defaults.isCorvelEnable)},
        {"doveri", enabled(defaults.isDoVeriEnable)},
        {"pan", {{"enabled", defaults.isPanCloud.value()}, {"baiduCloud", defaults.isBaiduCloudEnable.value()}}},
        {"moviewall", {{"language", defaults.movieWallLanguage.value()}, {"country", defaults.country.value()}}},
        {"sniffDown", enabled(defaults.isSniffDownEnable)},
    };
}

void StrategyModel::reset()
{
    // The properties are assigned one by one, which keeps their observers attached; a switch
    // already at its default notifies nobody. A new switch needs a line here as well as in
    // mergedMap and apply.
    const StrategyModel defaults;
    isKVOZEnable = defaults.isKVOZEnable.value();
    isVideoPlaybackEnable = defaults.isVideoPlaybackEnable.value();
    isAria2Enable = defaults.isAria2Enable.value();
    isVerySyncEnable = defaults.isVerySyncEnable.value();
    isAiPhotoEnable = defaults.isAiPhotoEnable.value();
    isIPCEnable = defaults.isIPCEnable.value();
    isCorvelEnable = defaults.isCorvelEnable.value();
    isDoVeriEnable = defaults.isDoVeriEnable.value();
    isPanCloud = defaults.isPanCloud.value();
    isBaiduCloudEnable = defaults.isBaiduCloudEnable.value();
    movieWallLanguage = defaults.movieWallLanguage.value();
    country = defaults.country.value();
    isSniffDownEnable = defaults.isSniffDownEnable.value();
    isKVOZChannel = defaults.isKVOZChannel.value();
}

QCoro::Task<void> StrategyModel::loadData()
{
    reset();
    // The model may be destroyed while the reply is awaited; the guarded pointer then turns null
    // and apply is skipped.
    const QPointer<StrategyModel> self(this);
    const SdkResponse<SdkStrategyData> reply = co_await NasStrategy::getStrategy();
    if (self && reply.status())
        apply(reply.data());
}

void StrategyModel::apply(const SdkStrategyData &data)
{
    const SdkStrategyObjSvr server = data.strategyObjSvr();
    const Json compose = data.strategyCompose().toJson();

    isKVOZChannel = server.channel() == QLatin1String(kvozChannel);
    Log::i(QStringLiteral("是否是isKVOZChannel :") + boolText(isKVOZChannel.value()));

    // This reference is obtained from server, which is therefore a named local that outlives it.
    const Json &modules = server.nasModuleStrategy();
    const Json differences = NasStrategy::getDifferences(modules, compose);
    if (!differences.empty())
        printLine(QStringLiteral("检测到差异字段: ") + jsonTextForm(differences));

    // items() only refers to its map, so the merged result needs a variable that lives through the
    // loop.
    Json merged = data.mergedModules();
    // A module missing from the map leaves its switch as it was. An unknown key sets nothing but
    // stays in the kept map.
    for (const auto &[key, value] : merged.items()) {
        const SdkNasModuleStrategyChild module(value);
        const auto setSwitch = [&](QProperty<bool> &flag, const char *name) {
            flag = module.enabled();
            printLine(QString::fromLatin1(name) + QStringLiteral(".value :") + boolText(flag.value()));
        };
        if (key == "kvoz")
            setSwitch(isKVOZEnable, "isKVOZEnable");
        else if (key == "videoPlayback")
            setSwitch(isVideoPlaybackEnable, "isVideoPlaybackEnable");
        else if (key == "aria2")
            setSwitch(isAria2Enable, "isAria2Enable");
        else if (key == "verysync")
            setSwitch(isVerySyncEnable, "isVerySyncEnable");
        else if (key == "aiPhotoAlbum")
            setSwitch(isAiPhotoEnable, "isAiPhotoEnable");
        else if (key == "ipc")
            setSwitch(isIPCEnable, "isIPCEnable");
        else if (key == "qv")
            setSwitch(isCorvelEnable, "isCorvelEnable");
        else if (key == "doveri")
            setSwitch(isDoVeriEnable, "isDoVeriEnable");
        else if (key == "sniffDown")
            setSwitch(isSniffDownEnable, "isSniffDownEnable");
        else if (key == "pan") {
            // Set before isPanCloud, so an observer of isPanCloud already reads the new value
            // here.
            isBaiduCloudEnable = module.baiduCloud();
            isPanCloud = module.enabled();
            printLine(QStringLiteral("isBaiduCloudEnable.value :") + boolText(isBaiduCloudEnable.value())
                      + QStringLiteral("  isPanCloud :") + boolText(isPanCloud.value()));
        } else if (key == "moviewall") {
            movieWallLanguage = module.language();
            country = module.country();
            printLine(QStringLiteral("movieWallLanguage.value :") + movieWallLanguage.value()
                      + QStringLiteral("  country.value:") + country.value());
        }
    }
    // Moved only after the loop, since key and value refer into merged until then.
    m_mergedMap = std::move(merged);
}
