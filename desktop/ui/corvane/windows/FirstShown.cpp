#include "FirstShown.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

namespace corvane {

FirstShown::FirstShown(std::chrono::milliseconds bound, std::function<void()> then, QObject* parent)
    : QObject(parent)
    , m_then(std::move(then)) {
    // Every window's first exposure passes the application's filters; this one stands only until it.
    QCoreApplication::instance()->installEventFilter(this);
    m_bound.setSingleShot(true);
    connect(&m_bound, &QTimer::timeout, this, &FirstShown::fire);
    m_bound.start(bound);
}

FirstShown::~FirstShown() {
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

void FirstShown::shown() {
    fire();
}

bool FirstShown::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Expose && watched->isWindowType() &&
        static_cast<QWindow*>(watched)->isExposed())
        // After this turn of the loop: the window paints what it exposes first.
        QTimer::singleShot(0, this, &FirstShown::fire);
    return QObject::eventFilter(watched, event);
}

void FirstShown::fire() {
    if (!m_then)
        return;
    QCoreApplication::instance()->removeEventFilter(this);
    m_bound.stop();
    std::exchange(m_then, nullptr)();
}

} // namespace corvane
