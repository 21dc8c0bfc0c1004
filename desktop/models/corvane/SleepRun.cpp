/*
 * Ends the refresh clock's sleeps. The single-shot timer, cancel and interrupt all reach wake,
 * which exchanges the stored handle out, so each sleeper is resumed at most once.
 */
#include "SleepRun.h"

namespace corvane {

SleepRun::SleepRun() {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer); // a coarse timer may fire up to 5% early
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { wake(); });
}

void SleepRun::cancel() {
    m_cancelled = true;
    m_timer.stop();
    wake();
}

void SleepRun::interrupt() {
    if (!m_sleeper || m_cancelled)
        return;
    m_interrupted = true;
    m_timer.start(0);
}

void SleepRun::wake() {
    if (const std::coroutine_handle<> sleeper = std::exchange(m_sleeper, {}))
        sleeper.resume();
}

} // namespace corvane
