/*
 * Turns three triggers into calls of pump: port activity, the wake source and a 250 ms timer.
 * start arms the timer and queues the first pump. pump runs the step function in slices of at most
 * 10 ms. A call that arrives while a step runs is only noted and then taken up. Done stops
 * everything and emits finished once, queued.
 */
#include "PortDriver.h"

#include "common/WaitCycle.h"
#include "serial/MSComm.h"

#include <QElapsedTimer>
#include <utility>

PortDriver::PortDriver(MSComm& comm, WakeSource& wake, std::function<Step()> step, QObject* parent)
    : QObject(parent), m_step(std::move(step)) {
    connect(&comm, &MSComm::activity, this, &PortDriver::pump);
    connect(&wake, &WakeSource::woken, this, &PortDriver::pump);
    m_safety.setInterval(250);
    connect(&m_safety, &QTimer::timeout, this, &PortDriver::pump);
}

void PortDriver::start() {
    m_safety.start();
    QMetaObject::invokeMethod(this, &PortDriver::pump, Qt::QueuedConnection);
}

void PortDriver::pump() {
    if (m_done)
        return;
    // The port reports activity from inside its own calls: a call while a step runs is
    // taken up when that step is over.
    if (m_pumping) {
        m_pumpAgain = true;
        return;
    }
    m_pumping = true;
    constexpr qint64 kSliceMs = 10;
    QElapsedTimer slice;
    slice.start();
    Step last = Step::Wait;
    do {
        m_pumpAgain = false;
        // Steps that report Again run back to back until one waits, finishes or the 10 ms slice is
        // used up.
        while ((last = m_step()) == Step::Again && !slice.hasExpired(kSliceMs)) {
        }
    } while (last != Step::Done && m_pumpAgain && !slice.hasExpired(kSliceMs));
    m_pumping = false;
    if (last == Step::Done) {
        m_done = true;
        m_safety.stop();
        // Queued, so the handlers of finished run after pump has returned and m_pumping is false
        // again.
        QMetaObject::invokeMethod(this, &PortDriver::finished, Qt::QueuedConnection);
        return;
    }
    // Work cut off by the slice, or a poke that came during the last step, goes on in a queued
    // pump, so other events run in between.
    if (last == Step::Again || m_pumpAgain)
        QMetaObject::invokeMethod(this, &PortDriver::pump, Qt::QueuedConnection);
}
