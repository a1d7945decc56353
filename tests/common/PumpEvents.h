#pragma once
// Runs the interface thread's events while a window is busy in the background, so that what
// the background work hands back is shown; false when it is still busy after the limit.
#include <QApplication>
#include <QDeadlineTimer>

#include <chrono>

template <typename Busy>
bool PumpWhile(Busy busy, std::chrono::seconds limit = std::chrono::seconds(60)) {
    QDeadlineTimer deadline(limit);
    while (busy()) {
        if (deadline.hasExpired()) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}
