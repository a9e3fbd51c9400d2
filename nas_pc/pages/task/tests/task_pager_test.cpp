// The pager's buttons and the values a transfer row shows.
#include "nas_i18n/locale_runtime.h"
#include "nas_pc/pages/task/task_pager.h"
#include "nas_pc/pages/task/task_row_values.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One line of the pager table. The rows are plain values, so a new situation is covered by adding
// a PagerCase without touching the test body.
struct PagerCase
{
    const char *name;
    qint64 total;
    int page;
    // Label and picked page of each button; the current page marked with "*".
    QStringList buttons;
};

// Flattens each button to its label, a '>' and the page it picks, so a failed comparison prints a
// readable list. Labels hold arrows themselves: ">>>7" is the label ">>" leading to page 7, while
// ">>2" is the label ">" leading to page 2.
QStringList describe(const QList<PagerButton> &buttons)
{
    QStringList shown;
    for (const PagerButton &button : buttons)
        shown.append(button.label + u'>' + QString::number(button.page) + (button.current ? u"*"_s : QString()));
    return shown;
}

class Pager : public ::testing::TestWithParam<PagerCase>
{
};

TEST_P(Pager, ShowsTheWindowAndItsShortcuts)
{
    const PagerCase &c = GetParam();
    // At 30 rows a page, 95 rows need four pages and 300 need exactly ten. Order and number of
    // buttons are compared too, so a surplus shortcut fails the case.
    EXPECT_EQ(describe(pagerButtons(c.total, c.page, 30)), c.buttons);
}

// The expected window is the current page with two neighbours on each side, cut at the ends, plus
// the first and last page. A double arrow jumps three pages: from 5 of 10 back to 2 or on to 8. On
// page 4 the window starts at 2, right beside page 1, so there is no backward jump. A total of 0
// gives no buttons, even on page 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, Pager,
    ::testing::Values(
        PagerCase{"fourPagesFirst", 95, 1, {u"1>1*"_s, u"2>2"_s, u"3>3"_s, u"4>4"_s, u">>2"_s}},
        PagerCase{"fourPagesLast", 95, 4, {u"<>3"_s, u"1>1"_s, u"2>2"_s, u"3>3"_s, u"4>4*"_s}},
        PagerCase{"fourOfTen", 300, 4,
                  {u"<>3"_s, u"1>1"_s, u"2>2"_s, u"3>3"_s, u"4>4*"_s, u"5>5"_s, u"6>6"_s, u">>>7"_s, u"10>10"_s,
                   u">>5"_s}},
        PagerCase{"fiveOfTen", 300, 5,
                  {u"<>4"_s, u"1>1"_s, u"<<>2"_s, u"3>3"_s, u"4>4"_s, u"5>5*"_s, u"6>6"_s, u"7>7"_s, u">>>8"_s,
                   u"10>10"_s, u">>6"_s}},
        PagerCase{"eightOfTen", 300, 8,
                  {u"<>7"_s, u"1>1"_s, u"<<>5"_s, u"6>6"_s, u"7>7"_s, u"8>8*"_s, u"9>9"_s, u"10>10"_s, u">>9"_s}},
        PagerCase{"lastOfTenClampsNothing", 300, 10,
                  {u"<>9"_s, u"1>1"_s, u"<<>7"_s, u"8>8"_s, u"9>9"_s, u"10>10*"_s}},
        PagerCase{"secondOfTenJumpsToTheEnd", 300, 2,
                  {u"<>1"_s, u"1>1"_s, u"2>2*"_s, u"3>3"_s, u"4>4"_s, u">>>5"_s, u"10>10"_s, u">>3"_s}},
        PagerCase{"empty", 0, 1, {}},
        PagerCase{"emptyOnPageZero", 0, 0, {}}),
    [](const auto &info) { return std::string(info.param.name); });

JobDetail jobOf(JobAction action, bool isFile, TaskletStatus status, qint64 done, qint64 size, qint64 speed = 0,
                const QString &error = {})
{
    JobDetail job;
    job.task.action = action;
    job.job.name = u"report.pdf"_s;
    job.job.isFile = isFile;
    job.job.rStatus = status;
    job.job.done = done;
    job.job.size = size;
    job.job.speed = speed;
    job.job.errMsg = error;
    // The fixed date is what the finished rows expect as " 2024/5/1"; the current time would make
    // those cases change daily.
    job.job.updateTs = QDateTime(QDate(2024, 5, 1), QTime(10, 0));
    // A folder job gets its state in the outer status as well as in rStatus; for a file the outer
    // field is left as JobDetail initialises it.
    if (!isFile)
        job.status = qint64(status);
    return job;
}

struct RowCase
{
    const char *name;
    JobDetail job;
    TaskRowKind kind;
    QString statusText;
    QString speedLine;
    QString errorLine;
    QString completeText;
    // The faces of the three buttons: an icon name, a text, or "" when hidden.
    QStringList buttons;
};

class Row : public ::testing::TestWithParam<RowCase>
{
protected:
    // The expected texts are English, and the locale lives in a process-wide instance, so it is
    // set before each case rather than inherited from whatever ran earlier.
    void SetUp() override
    {
        nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager).setLocaleRaw(u"en"_s);
    }
};

TEST_P(Row, ShowsItsJob)
{
    const RowCase &c = GetParam();
    const TaskRowValues values = taskRowValues(c.job, c.kind);
    EXPECT_EQ(values.statusText, c.statusText);
    // Speed and remaining time are separate values, joined here so that one expected string covers
    // both.
    EXPECT_EQ(values.speedLine + values.remaining, c.speedLine);
    EXPECT_EQ(values.errorLine, c.errorLine);
    EXPECT_EQ(values.completeText, c.completeText);
    QStringList faces;
    // A hidden button still adds an empty string, which keeps the three positions fixed: {{},
    // remove, open} means that the first button is hidden.
    for (const TaskRowButton &button : values.buttons)
        faces.append(button.action == TaskRowAction::none ? QString() : button.icon + button.text);
    EXPECT_EQ(faces, c.buttons);
}

const QString running = u"task/down_blue_start"_s;
const QString paused = u"task/down_blue_pause"_s;
const QString remove = u"task/down_blue_delete"_s;
const QString open = u"task/down_query"_s;

// Shares have two decimals, 1 of 3 being 33.33%, but a complete job reads 100%, and a size of 0
// gives 0.00%. With 90 MB left at 1.5 MB/s, 60 seconds remain, shown as 01:00. The last two cases
// differ only in row kind: the same error offers Override and Skip on a sub-task, while a job
// keeps its icons.
INSTANTIATE_TEST_SUITE_P(
    Cases, Row,
    ::testing::Values(
        RowCase{"emptyWaiting", jobOf(JobAction::download, true, TaskletStatus::waiting, 0, 0), TaskRowKind::job,
                u"Downloaded 0.00%"_s, u"0 B/s"_s, {}, {}, {running, remove, {}}},
        RowCase{"thirdDone", jobOf(JobAction::upload, true, TaskletStatus::pause, 1, 3), TaskRowKind::job,
                u"Uploaded 33.33%"_s, {}, {}, {}, {paused, remove, {}}},
        RowCase{"runningWithTimeLeft",
                jobOf(JobAction::download, true, TaskletStatus::running, 0, 90 * 1024 * 1024, 1536 * 1024),
                TaskRowKind::job, u"Downloaded 0.00%"_s, u"1.50 MB/s - Remaining 01:00"_s, {}, {},
                {running, remove, {}}},
        RowCase{"completeWhole", jobOf(JobAction::download, true, TaskletStatus::complete, 5, 5), TaskRowKind::job,
                u"Downloaded 100%"_s, {}, {}, u" 2024/5/1 Downloaded"_s, {{}, remove, open}},
        RowCase{"cancelledJob", jobOf(JobAction::upload, false, TaskletStatus::cancel, 1, 2), TaskRowKind::job,
                u"Cancelled 50.00%"_s, {}, {}, u" 2024/5/1 Cancelled"_s, {{}, remove, open}},
        RowCase{"cancelledSubTask", jobOf(JobAction::upload, true, TaskletStatus::cancel, 1, 2), TaskRowKind::subTask,
                u"Uploaded 50.00%"_s, {}, {}, u" 2024/5/1 Cancelled"_s, {{}, remove, open}},
        RowCase{"subTaskOnExistingTarget",
                jobOf(JobAction::upload, true, TaskletStatus::pause, 0, 2, 0, u"targetExists"_s), TaskRowKind::subTask,
                u"Uploaded 0.00%"_s, {}, u"Resource already exists"_s, {}, {u"Override"_s, u"Skip"_s, {}}},
        RowCase{"jobOnExistingTarget", jobOf(JobAction::upload, true, TaskletStatus::pause, 0, 2, 0, u"targetExists"_s),
                TaskRowKind::job, u"Uploaded 0.00%"_s, {}, u"Resource already exists"_s, {}, {paused, remove, {}}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
