/*
 * Turns one load report into five gauges, pairing the reading as text, to one decimal and not
 * clamped, with a ring share limited to 0 to 1.
 */
#include "nas_pc/pages/device/performance_gauge.h"

#include "nas_file_manager/i18n/strings.h"

#include <algorithm>

namespace {

// `reading` on a scale of 0 to `scale`, clamped to the ring.
double fractionOf(double reading, double scale)
{
    // A disk at 120 degrees gives 1.2 and fills the ring; a negative reading leaves it empty.
    return std::clamp(reading / scale, 0.0, 1.0);
}

QString oneDecimal(double value, const QString &unit)
{
    return QString::number(value, 'f', 1) + unit;
}

} // namespace

QList<PerformanceGauge> performanceGauges(const SdkPerformanceParameters &parameters)
{
    const auto &mine = nas_file_manager::i18n::t().mine();
    const QString percent = QStringLiteral("%");
    const QString celsius = QStringLiteral("℃");
    // The report holds the idle share: 92.5 idle gives a usage of 7.5, shown as "7.5%" with a ring
    // share of 0.075.
    const double cpuUsage = 100 - parameters.cpu_percent_idle();
    // The CPU temperature runs on a scale of 1000 degrees, the disk's on 100.
    return {
        {oneDecimal(cpuUsage, percent), mine.CPUUsage(), fractionOf(cpuUsage, 100)},
        {oneDecimal(parameters.cpu_temperature(), celsius), mine.CPUTemperature(),
         fractionOf(parameters.cpu_temperature(), 1000)},
        {oneDecimal(parameters.disk_percent_util(), percent), mine.diskBusy(),
         fractionOf(parameters.disk_percent_util(), 100)},
        {oneDecimal(parameters.disk_temperature(), celsius), mine.disTemperature(),
         fractionOf(parameters.disk_temperature(), 100)},
        {oneDecimal(parameters.mem_percent_util(), percent), mine.memoryUsage(),
         fractionOf(parameters.mem_percent_util(), 100)},
    };
}
