/*
 * Uses the self-pipe trick. The signal handler only writes the signal number as one byte into a
 * non-blocking pipe, and a QSocketNotifier on the read end emits quitRequested from the event
 * loop. The pipe is made once per process and reused by later watchers.
 */
#include "QuitSignals.h"

#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
int g_pipe[2] = {-1, -1};
volatile sig_atomic_t g_received = 0; // signals seen, read and written in the handler
const int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

void onQuitSignal(int signal) {
    // 128 plus the signal number is the shell's exit status for a death by signal, e.g. 130 for
    // SIGINT.
    if (g_received > 0)
        _exit(128 + signal); // asked twice: no more waiting
    g_received = 1;
    const unsigned char byte = static_cast<unsigned char>(signal);
    // The write cannot block the handler; with a full pipe the byte is dropped.
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
}
} // namespace

QuitSignals::QuitSignals(QObject* parent) : QObject(parent) {
    std::signal(SIGXFSZ, SIG_IGN);
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    // A new watcher starts again from the first signal.
    g_received = 0;
    unsigned char stale = 0; // from an earlier watcher of this process
    while (::read(g_pipe[0], &stale, 1) == 1) {
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::onPipeReadable);
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    // System calls interrupted by the signal resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (int s : kQuitSignals)
        sigaction(s, &action, nullptr);
}

QuitSignals::~QuitSignals() {
    // The pipe stays open for a later watcher.
    for (int s : kQuitSignals)
        std::signal(s, SIG_DFL);
}

void QuitSignals::onPipeReadable() {
    unsigned char byte = 0;
    // Drains every waiting byte and emits one quitRequested for each.
    while (::read(g_pipe[0], &byte, 1) == 1)
        emit quitRequested(byte);
}
