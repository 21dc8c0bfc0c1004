#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace corvane {

// Calls back once, the first time Kestrin is on screen: one of its windows exposed (Qt's tray icon
// docked in a tray, the panel, the welcome), or `shown()` called for an icon a tray host draws itself;
// or once `bound` has passed without either. What can wait until the person sees Kestrin start (the
// server, the desktop's settings) waits behind it, and no longer than `bound` when nothing shows.
class FirstShown : public QObject {
    Q_OBJECT
public:
    FirstShown(std::chrono::milliseconds bound, std::function<void()> then, QObject* parent = nullptr);
    ~FirstShown() override;

    // Kestrin is on screen without a window of its own.
    void shown();
    bool hasFired() const { return !m_then; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fire();

    std::function<void()> m_then;
    QTimer m_bound;
};

} // namespace corvane
