#pragma once

// The device's feature switches: the reply models of the strategy call and
// StrategyModel, the process-wide holder of the switches as observable values.
#include "nas_sdk/struct/object.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QObject>
#include <QProperty>

#include <optional>

// One module entry of a strategy ("enabled", and "baiduCloud" for "pan",
// "language" and "country" for "moviewall"), with its module key as "label".
class SdkNasModuleStrategyChild : public SdkObject
{
public:
    using SdkObject::SdkObject;

    bool enabled() const { return getBool("enabled"); }
    bool baiduCloud() const { return getBool("baiduCloud"); }
    QString language() const { return getString("language"); }
    QString country() const { return getString("country"); }
    QString label() const { return getString("label"); }
    void setLabel(const QString &label) { set("label", label); }
};

// The module entries of a strategy map, in order.
class SdkNasModuleStrategy
{
public:
    static SdkNasModuleStrategy fromJson(const Json &json);

    QList<SdkNasModuleStrategyChild> list;
};

class SdkStrategyObjSvr : public SdkObject
{
public:
    using SdkObject::SdkObject;

    QString channel() const { return getString("channel"); } // the device's sales channel
    const Json &nasModuleStrategy() const { return getMap("nasModuleStrategy"); }
};

// Reply of NasStrategy::getStrategy.
class SdkStrategyData : public SdkObject
{
public:
    using SdkObject::SdkObject;

    SdkStrategyObjSvr strategyObjSvr() const { return SdkStrategyObjSvr(getMap("strategyObj_svr")); }
    // Module entries that overlay those of "nasModuleStrategy".
    SdkStrategyObjSvr strategyCompose() const { return SdkStrategyObjSvr(getMap("strategy_compose")); }
    // The module entries of "nasModuleStrategy" overlaid by those of "strategy_compose".
    Json mergedModules() const;
};

// The feature switches of the device. Every switch is on until a load says
// otherwise; observe one with, for example, isAria2Enable.onValueChanged(...).
// Lives in the main UI thread.
class StrategyModel : public QObject
{
    Q_OBJECT

public:
    static constexpr auto kvozChannel = "10011";

    explicit StrategyModel(QObject *parent = nullptr);

    QProperty<bool> isKVOZEnable{true};
    QProperty<bool> isVideoPlaybackEnable{true};
    QProperty<bool> isAria2Enable{true};
    QProperty<bool> isVerySyncEnable{true};
    QProperty<bool> isAiPhotoEnable{true};
    QProperty<bool> isIPCEnable{true};
    QProperty<bool> isCorvelEnable{true};
    QProperty<bool> isDoVeriEnable{true};
    QProperty<bool> isPanCloud{true};
    QProperty<bool> isBaiduCloudEnable{true};
    QProperty<QString> movieWallLanguage{QStringLiteral("CN")}; // "CN" or "EN"
    QProperty<QString> country{QStringLiteral("EN")};           // "ZH" stands for China
    QProperty<bool> isSniffDownEnable{true};
    QProperty<bool> isKVOZChannel{false}; // the device belongs to the partner channel

    // The merged module map of the last successful load; before the first one,
    // the module map of the default switches.
    Json mergedMap() const;
    bool isCountryCN() const { return country.value() == u"ZH"; }

    // Every switch back to its default.
    void reset();
    // Resets, asks the device and applies its answer. A failed answer leaves
    // the defaults; of overlapping loads, the one answered last wins.
    QCoro::Task<void> loadData();

private:
    void apply(const SdkStrategyData &data);

    std::optional<Json> m_mergedMap;
};
