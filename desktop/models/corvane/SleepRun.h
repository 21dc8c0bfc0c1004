#pragma once

#include <QTimer>

#include <chrono>
#include <coroutine>

namespace corvane {

// One run of a loop that sleeps between its rounds: whether it was cancelled, and its sleep, which a
// cancel ends at once (resuming the sleeper right there), so that no sleep outlives the run and no
// loop is left suspended when its owner goes.
class SleepRun {
public:
    SleepRun();
    SleepRun(const SleepRun&) = delete;
    SleepRun& operator=(const SleepRun&) = delete;

    bool cancelled() const { return m_cancelled; }
    void cancel();
    // Ends the present sleep early, in the event loop's next turn rather than inside the caller.
    void interrupt();

    // Resumes with whether the whole duration was slept (false when cancelled or interrupted).
    auto sleep(std::chrono::milliseconds duration) {
        struct Awaiter {
            SleepRun& run;
            std::chrono::milliseconds duration;
            bool await_ready() const noexcept { return run.m_cancelled; }
            void await_suspend(std::coroutine_handle<> sleeper) {
                run.m_sleeper = sleeper;
                run.m_interrupted = false;
                run.m_timer.start(duration);
            }
            bool await_resume() const noexcept { return !run.m_cancelled && !run.m_interrupted; }
        };
        return Awaiter{*this, duration};
    }

private:
    void wake();

    bool m_cancelled = false;
    bool m_interrupted = false;
    QTimer m_timer;
    std::coroutine_handle<> m_sleeper;
};

} // namespace corvane
