#pragma once

#include "nas_sdk/struct/misc.h"

#include <QList>
#include <QString>

// One gauge of the device's load: the centre text, the label and the share of
// the ring, always within 0 to 1 (a reading beyond the gauge's scale fills it
// or leaves it empty).
struct PerformanceGauge
{
    QString value;
    QString label;
    double fraction = 0;

    friend bool operator==(const PerformanceGauge &, const PerformanceGauge &) = default;
};

// The five gauges in their order: CPU usage, CPU temperature, disk busy, disk
// temperature, memory usage; labels in the current language.
QList<PerformanceGauge> performanceGauges(const SdkPerformanceParameters &parameters);
