/*
 * Checks that Executor runs its action one run at a time, folds requests made during a run into
 * one rerun, and repeats until the action reports that it is done. ScriptedAction stops each run
 * at a gate, so a test decides when the run ends and with which outcome. After release() the event
 * loop has to turn before the run goes on and a rerun can start, hence the drainEvents() that
 * follows.
 */
#include "nas_sdk/tests/runtime_test_support.h"
#include "nas_sdk/util/executor.h"

#include <QPromise>
#include <gtest/gtest.h>
#include <qcoro/qcorofuture.h>

#include <deque>
#include <optional>

namespace {

// An action whose runs are held open until the test releases them, answering
// the outcomes queued by the test (true when none is queued).
class ScriptedAction
{
public:
    // done answers true, notDone answers false and error throws; the last two make the executor
    // run the action again.
    enum class Outcome { done, notDone, error };

    QCoro::Task<bool> operator()()
    {
        ++started;
        // The gate lives in this coroutine's frame, so m_gate is valid only while the run is
        // suspended. With a single pointer, only one run may wait at a time.
        QPromise<void> gate;
        gate.start();
        QFuture<void> opened = gate.future();
        m_gate = &gate;
        co_await opened;
        m_gate = nullptr;
        ++finished;
        // The outcome is taken off the queue before the throw below, so a failing run uses up its
        // entry as well.
        const Outcome outcome = m_outcomes.empty() ? Outcome::done : m_outcomes.front();
        if (!m_outcomes.empty())
            m_outcomes.pop_front();
        if (outcome == Outcome::error)
            throw std::runtime_error("disk gone");
        co_return outcome == Outcome::done;
    }

    bool isWaiting() const { return m_gate != nullptr; }
    // Call only while isWaiting() is true, as the pointer is null otherwise.
    void release() { m_gate->finish(); }
    void queue(Outcome outcome) { m_outcomes.push_back(outcome); }

    int started = 0;
    int finished = 0;

private:
    QPromise<void> *m_gate = nullptr;
    std::deque<Outcome> m_outcomes;
};

// Releases every run that waits, delivering zero-delay reruns, until the executor is idle.
void releaseUntilIdle(ScriptedAction &action, Executor &executor)
{
    // Each round ends at most one run. Four runs take five rounds: four releases and a last one
    // that finds the executor idle. The limit turns an endless rerun into a failure instead of a
    // hang.
    for (int round = 0; round < 50; ++round) {
        drainEvents();
        if (action.isWaiting())
            action.release();
        else if (!executor.isRunning())
            return;
    }
    ADD_FAILURE() << "executor never became idle";
}

// Three requests come in during the first run, yet the action starts twice in all, not four times.
TEST(Executor, RequestsDuringARunCauseExactlyOneMoreRun)
{
    ScriptedAction action;
    Executor executor([&action] { return action(); });

    QCoro::Task<> first = executor.run();
    // No draining is needed before this: run() enters the action before it returns.
    EXPECT_EQ(action.started, 1);
    for (int i = 0; i < 3; ++i) {
        QCoro::Task<> extra = executor.run();
        EXPECT_TRUE(extra.isReady()) << "a request during a run returns at once";
    }
    EXPECT_EQ(action.started, 1);

    action.release();
    drainEvents();
    EXPECT_TRUE(first.isReady());
    EXPECT_EQ(action.finished, 1);
    releaseUntilIdle(action, executor);
    EXPECT_EQ(action.started, 2);
    EXPECT_EQ(action.finished, 2);
}

TEST(Executor, FirstRequestCompletesWithItsRunNotTheRerun)
{
    ScriptedAction action;
    Executor executor([&action] { return action(); });
    // Makes the first run ask for a rerun, so the executor is still busy when the first request's
    // task is already complete.
    action.queue(ScriptedAction::Outcome::notDone);

    QCoro::Task<> first = executor.run();
    action.release();
    drainEvents();
    EXPECT_TRUE(first.isReady());
    EXPECT_EQ(action.started, 2) << "the rerun has started";
    EXPECT_TRUE(executor.isRunning());
    releaseUntilIdle(action, executor);
}

struct OutcomeCase
{
    const char *name;
    std::vector<ScriptedAction::Outcome> outcomes;
    // The entries up to the first done, or all of them plus one when none is done, since an empty
    // queue answers done: error, notDone, error gives 3 + 1 = 4.
    int expectedRuns;
};

class ExecutorOutcomes : public ::testing::TestWithParam<OutcomeCase>
{
};

TEST_P(ExecutorOutcomes, RunsAgainUntilDone)
{
    ScriptedAction action;
    for (ScriptedAction::Outcome outcome : GetParam().outcomes)
        action.queue(outcome);
    Executor executor([&action] { return action(); });

    // Capturing has to begin before run(), so that each error line the executor prints to stdout
    // is counted.
    testing::internal::CaptureStdout();
    QCoro::Task<> run = executor.run();
    releaseUntilIdle(action, executor);
    const std::string console = testing::internal::GetCapturedStdout();

    EXPECT_EQ(action.finished, GetParam().expectedRuns);
    int errorLines = 0;
    for (ScriptedAction::Outcome outcome : GetParam().outcomes)
        errorLines += outcome == ScriptedAction::Outcome::error ? 1 : 0;
    std::size_t found = 0;
    int logged = 0;
    // Counts the error lines; moving one past each hit keeps find() from returning the same one
    // again. ErrorsAroundNotDone has to give two.
    while ((found = console.find("[E] TIME: ", found)) != std::string::npos) {
        EXPECT_NE(console.find("Executor error: disk gone", found), std::string::npos);
        ++logged;
        ++found;
    }
    EXPECT_EQ(logged, errorLines);
}

using O = ScriptedAction::Outcome;
// The names become part of the test names, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, ExecutorOutcomes,
    ::testing::Values(OutcomeCase{"DoneAtOnce", {O::done}, 1},
                      OutcomeCase{"NotDoneTwice", {O::notDone, O::notDone, O::done}, 3},
                      OutcomeCase{"ErrorOnce", {O::error, O::done}, 2},
                      OutcomeCase{"ErrorsAroundNotDone", {O::error, O::notDone, O::error}, 4}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Executor, ActionWithoutAnswerCountsAsDone)
{
    int runs = 0;
    Executor executor([&runs]() -> QCoro::Task<void> {
        ++runs;
        co_return;
    });
    QCoro::Task<> run = executor.run();
    drainEvents();
    EXPECT_TRUE(run.isReady());
    EXPECT_EQ(runs, 1);
}

// execute() answers false on its first run and true on its second, so two runs are expected. It
// never waits at a gate, so draining alone brings the executor to rest.
TEST(Executor, SubclassWorkRunsWithoutAction)
{
    class CountingExecutor : public Executor
    {
    public:
        int runs = 0;

    protected:
        QCoro::Task<bool> execute() override
        {
            co_return ++runs >= 2;
        }
    };
    CountingExecutor executor;
    QCoro::Task<> run = executor.run();
    drainEvents();
    EXPECT_EQ(executor.runs, 2);
    EXPECT_FALSE(executor.isRunning());
}

} // namespace
