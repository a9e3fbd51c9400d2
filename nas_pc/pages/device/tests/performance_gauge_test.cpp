// The five load gauges: texts with one decimal and ring shares clamped to the
// ring, whatever the device reports.
#include "nas_i18n/locale_runtime.h"
#include "nas_pc/pages/device/performance_gauge.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The text shows the figure as it is, and only the ring share is clamped to 0 to 1. The CPU gauge
// shows load, 100 minus the idle value: 87.5 idle gives "12.5%" and 0.125, and -20 idle gives
// "120.0%" with a full ring.
TEST(PerformanceGauges, TextsAndClampedShares)
{
    nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager).setLocaleRaw(u"en"_s);
    const struct
    {
        const char *name;
        // Missing fields, text and null all count as 0, which for the CPU means 0 idle and thus
        // "100.0%" with a full ring.
        Json reply;
        QStringList values;
        // Shares come from the unrounded figure: 38.04 shows as "38.0℃" but fills 0.3804. The CPU
        // temperature is divided by 1000 and the other figures by 100, so 45 degrees fill 0.045.
        QList<double> fractions;
    } cases[] = {
        {"nothing loaded", Json::object(), {u"100.0%"_s, u"0.0℃"_s, u"0.0%"_s, u"0.0℃"_s, u"0.0%"_s}, {1, 0, 0, 0, 0}},
        {"in range",
         Json{{"cpu_percent_idle", 87.5}, {"cpu_temperature", 45}, {"disk_percent_util", 8},
              {"disk_temperature", 38.04}, {"mem_percent_util", 31.24}},
         {u"12.5%"_s, u"45.0℃"_s, u"8.0%"_s, u"38.0℃"_s, u"31.2%"_s}, {0.125, 0.045, 0.08, 0.3804, 0.3124}},
        {"above the scale",
         Json{{"cpu_percent_idle", -20}, {"cpu_temperature", 1200}, {"disk_percent_util", 130},
              {"disk_temperature", 105}, {"mem_percent_util", 100.1}},
         {u"120.0%"_s, u"1200.0℃"_s, u"130.0%"_s, u"105.0℃"_s, u"100.1%"_s}, {1, 1, 1, 1, 1}},
        {"below the scale",
         Json{{"cpu_percent_idle", 101}, {"cpu_temperature", -5}, {"disk_percent_util", -1},
              {"disk_temperature", -40}, {"mem_percent_util", -0.5}},
         {u"-1.0%"_s, u"-5.0℃"_s, u"-1.0%"_s, u"-40.0℃"_s, u"-0.5%"_s}, {0, 0, 0, 0, 0}},
        {"not numbers", Json{{"cpu_percent_idle", "busy"}, {"cpu_temperature", nullptr}},
         {u"100.0%"_s, u"0.0℃"_s, u"0.0%"_s, u"0.0℃"_s, u"0.0%"_s}, {1, 0, 0, 0, 0}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const QList<PerformanceGauge> gauges = performanceGauges(SdkPerformanceParameters(row.reply));
        // Stops the test before the loop indexes past a shorter list.
        ASSERT_EQ(gauges.size(), 5);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(gauges[i].value, row.values[i]) << i;
            EXPECT_NEAR(gauges[i].fraction, row.fractions[i], 1e-9) << i;
        }
    }
    // Labels do not depend on loaded data. Their positions fix the column order that the table
    // above relies on.
    const QList<PerformanceGauge> gauges = performanceGauges(SdkPerformanceParameters());
    EXPECT_EQ(gauges[0].label, u"CPU usage"_s);
    EXPECT_EQ(gauges[3].label, u"Hard disk temperature"_s);
}

} // namespace
