/*
 * Lets code wait without blocking the interface. waitUntil runs nested event loops until done()
 * holds, and letEventsRun handles pending events once.
 */
#include "WaitCycle.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

bool waitUntil(WakeSource& wake, const std::function<bool()>& done, int fallbackMs) {
    if (done())
        return true; // the common case in a fast transfer: nothing to wait for
    // The timer ends each pass even when no wake comes, so done() is checked again at least every
    // fallbackMs.
    QTimer fallback;
    fallback.setInterval(fallbackMs);
    while (!done()) {
        // A false return tells the caller that the wait gave up before done() held.
        if (QCoreApplication::closingDown())
            return false;
        // A fresh loop is made for each pass, and both connections to it are removed afterwards so
        // none pile up on the wake source.
        QEventLoop loop;
        const auto connection =
            QObject::connect(&wake, &WakeSource::woken, &loop, &QEventLoop::quit);
        QObject::connect(&fallback, &QTimer::timeout, &loop, &QEventLoop::quit);
        fallback.start();
        const int rc = loop.exec();
        fallback.stop();
        QObject::disconnect(connection);
        QObject::disconnect(&fallback, nullptr, &loop, nullptr);
        if (rc != 0)
            return false; // the application asked every loop to leave
    }
    return true;
}

void letEventsRun() {
    // Handles only the events already waiting, then returns.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
