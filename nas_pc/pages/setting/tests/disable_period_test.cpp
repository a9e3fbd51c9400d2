// When a disabled user may be removed, on a virtual clock in local time.
#include "nas_pc/pages/setting/disable_period.h"
#include "nas_sdk/util/virtual_clock.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QDateTime local(const QString &text)
{
    return QDateTime::fromString(text, u"yyyy-MM-dd HH:mm:ss.zzz"_s);
}

class ClockAt
{
public:
    explicit ClockAt(const QDateTime &now)
        : m_previous(Clock::install(std::make_shared<VirtualClock>(toTimePoint(now))))
    {
    }
    ~ClockAt() { Clock::install(m_previous); }

private:
    std::shared_ptr<Clock> m_previous;
};

TEST(DisablePeriod, RemovableFromTheFirstMidnightAfterTheDisableDay)
{
    struct Case
    {
        QString forbidTime;
        QString now;
        bool pastMidnight;
        int remaining;
    };
    const Case cases[] = {
        // Disabled a minute before midnight: one day left until midnight, removable a minute later.
        {u"2026-03-01 23:59:00"_s, u"2026-03-01 23:59:30.000"_s, false, 1},
        {u"2026-03-01 23:59:00"_s, u"2026-03-02 00:00:00.000"_s, false, 1},
        {u"2026-03-01 23:59:00"_s, u"2026-03-02 00:00:00.001"_s, true, 0},
        {u"2026-03-01 23:59:00"_s, u"2026-03-02 00:01:00.000"_s, true, 0},
        // Disabled a second after midnight: one day shown for almost the whole day.
        {u"2026-03-01 00:00:01"_s, u"2026-03-01 00:00:02.000"_s, false, 1},
        {u"2026-03-01 00:00:01"_s, u"2026-03-01 23:59:59.999"_s, false, 1},
        // Month and year carry over.
        {u"2026-02-28 10:00:00"_s, u"2026-03-01 00:00:01.000"_s, true, 0},
        {u"2024-12-31T08:00:00"_s, u"2025-01-01 00:00:00.500"_s, true, 0},
        {u"2024-12-31T08:00:00"_s, u"2024-12-31 20:00:00.000"_s, false, 1},
        // A clock behind the device still shows one day.
        {u"2026-03-01 10:00:00"_s, u"2026-02-25 10:00:00.000"_s, false, 1},
        // Only the date as written counts.
        {u"2026-03-01"_s, u"2026-03-02 00:00:01.000"_s, true, 0},
        {u"2026-03-01 10:00:00.250+08:00"_s, u"2026-03-01 12:00:00.000"_s, false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.forbidTime + u" at "_s + c.now).toStdString());
        ClockAt clock(local(c.now));
        EXPECT_EQ(DisablePeriod::checkIfPastMidnight(c.forbidTime), c.pastMidnight);
        EXPECT_EQ(DisablePeriod::calculateRemainingHours(c.forbidTime), c.remaining);
    }
}

TEST(DisablePeriod, UnreadableTimesGiveNoPeriod)
{
    ClockAt clock(local(u"2026-03-02 12:00:00.000"_s));
    for (const QString &text : {QString(), u"soon"_s, u"2026-13-01 10:00:00"_s, u"2026-02-30"_s}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(DisablePeriod::removableFrom(text));
        EXPECT_FALSE(DisablePeriod::checkIfPastMidnight(text));
        EXPECT_EQ(DisablePeriod::calculateRemainingHours(text), 0);
    }
    EXPECT_EQ(DisablePeriod::removableFrom(u"2026-03-01 10:00:00"_s), QDateTime(QDate(2026, 3, 2), QTime(0, 0)));
}

} // namespace
