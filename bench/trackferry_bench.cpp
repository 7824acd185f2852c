// Prints, for this machine, the transfer figures Trackferry is held to: send and
// receive of a disk image over a pseudo-terminal against a raw cat copy, the CPU a
// waiting receive uses, line use with a simulated UART, and text into the terminal (at
// line rate, one drawing, a flood). It prints figures only; it passes or fails nothing.
#include "AdfWriter.h"
#include "Doubles.h"
#include "Peer.h"
#include "Pty.h"
#include "common/ProgramState.h"
#include "disk/DiskInfo.h"
#include "serial/MSComm.h"
#include "settings/PortPaths.h"
#include "settings/SettingsStore.h"
#include "terminal/TerminalView.h"
#include "terminal/frmTerminal.h"
#include "transfer/Transfers.h"
#include "transfer/frmCancelSend.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace {
constexpr qsizetype kImage = 901120;

// Single runs of a few milliseconds are noisy. The program and cat, run in turns, nine
// times each: a busy machine slows both of a pair alike, so the median of the pairs'
// ratios is steadier than a ratio of medians taken minutes apart.
struct SideBySide {
    double programMs = 0;
    double catMs = 0;
    double ratio = 0;
};

template <typename Program, typename Cat> SideBySide sideBySide(Program program, Cat cat) {
    std::vector<double> programs;
    std::vector<double> cats;
    std::vector<double> ratios;
    for (int i = 0; i < 9; ++i) {
        const double c = cat();
        const double p = program();
        cats.push_back(c * 1000);
        programs.push_back(p * 1000);
        ratios.push_back(p / c);
    }
    for (auto* v : {&programs, &cats, &ratios})
        std::sort(v->begin(), v->end());
    return {programs[4], cats[4], ratios[4]};
}

template <typename Run> double medianOf(int count, Run run) {
    std::vector<double> values;
    for (int i = 0; i < count; ++i)
        values.push_back(run());
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Reads `count` bytes from fd on a thread of its own; returns when they are in.
class Reader {
  public:
    Reader(int fd, qsizetype count)
        : m_thread([this, fd, count] {
              char buffer[65536];
              while (m_got < count) {
                  pollfd p{fd, POLLIN, 0};
                  poll(&p, 1, 100);
                  const ssize_t n = read(fd, buffer, sizeof buffer);
                  if (n > 0)
                      m_got += n;
                  else if (m_stop)
                      break;
              }
          }) {}
    ~Reader() {
        m_stop = true;
        m_thread.join();
    }
    qsizetype got() const { return m_got; }

  private:
    std::atomic<qsizetype> m_got{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

pid_t spawn(const char* command, int in, int out) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in, 0);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    pid_t pid = 0;
    char* argv[] = {const_cast<char*>(command), nullptr};
    posix_spawnp(&pid, command, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// cat copies the image into the pseudo-terminal; a reader takes everything.
double catSendSeconds(const QString& image) {
    PtyPair pty;
    const int in = open(image.toLocal8Bit().constData(), O_RDONLY);
    const int out = open(pty.slavePath().toLocal8Bit().constData(), O_WRONLY | O_NOCTTY);
    QElapsedTimer timer;
    timer.start();
    Reader reader(pty.masterFd(), kImage);
    const pid_t pid = spawn("cat", in, out);
    while (reader.got() < kImage)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    const double s = timer.nsecsElapsed() / 1e9;
    waitpid(pid, nullptr, 0);
    close(in);
    close(out);
    return s;
}

// cat copies from the pseudo-terminal into a file while a writer fills it.
double catReceiveSeconds(const QString& target) {
    PtyPair pty;
    const int in = open(pty.slavePath().toLocal8Bit().constData(), O_RDONLY | O_NOCTTY);
    const int out = open(target.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const pid_t pid = spawn("cat", in, out);
    const QByteArray data = testImage(kImage);
    QElapsedTimer timer;
    timer.start();
    std::thread writer([&] { pty.write(data); });
    while (QFileInfo(target).size() < kImage)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    const double s = timer.nsecsElapsed() / 1e9;
    writer.join();
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    close(in);
    close(out);
    return s;
}

// The window and everything it needs, on a settings file of its own.
struct Program {
    QTemporaryDir dir;
    SettingsStore store{dir.filePath(QStringLiteral("bench.conf"))};
    std::unique_ptr<SerialOs> os;
    MSComm comm;
    ProgramState state;
    SystemClock clock;
    ScriptedPrompts prompts;
    Services services{prompts, clock, store, comm, state, [] {}};
    frmTerminal window{services};

    Program(const QString& device, std::unique_ptr<SerialOs> serialOs, const QString& settings)
        : os(std::move(serialOs)),
          comm(*os, [this](int port) { return portpaths::pathFor(store, port); }) {
        portpaths::setPathFor(store, 1, device);
        store.setValue(QStringLiteral("Properties"), QStringLiteral("Settings"), settings);
        window.Form_Load();
        window.portToggle();
    }
};

// The window's events run until the transfer is over, as they do in the program.
// A look every 100 ms costs next to nothing beside what is measured; where the end is
// measured, a look every millisecond finds it.
void runWhileTransferring(frmTerminal& window, int lookMs = 100) {
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (!window.transfers().running())
            loop.quit();
    });
    look.start(lookMs);
    if (window.transfers().running())
        loop.exec();
}

double programSendSeconds(const QString& image, const QString& settings) {
    PtyPair pty;
    Program p(pty.slavePath(), std::make_unique<PosixSerialOs>(), settings);
    p.prompts.files.push_back({false, image});
    p.prompts.answers.push_back(MsgResult::No);
    // The status window is made once per program run; make it before the clock starts.
    p.window.statusWindow()->show();
    p.window.statusWindow()->hide();
    Reader reader(pty.masterFd(), kImage);
    QElapsedTimer timer;
    timer.start();
    // The send is a job the port drives: the window's events run while it goes.
    p.window.transfers().SendWholeFile();
    while (reader.got() < kImage)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 1);
    const double seconds = timer.nsecsElapsed() / 1e9;
    runWhileTransferring(p.window);
    return seconds;
}

// From the first byte written to the last one in the target file, found as cat's is.
double programReceiveSeconds(const QString& target, const QString& settings) {
    QFile::remove(target);
    PtyPair pty;
    Program p(pty.slavePath(), std::make_unique<PosixSerialOs>(), settings);
    p.prompts.files.push_back({false, target});
    p.prompts.answers.push_back(MsgResult::No);
    const QByteArray data = testImage(kImage);
    QElapsedTimer timer;
    std::thread writer;
    std::thread watcher;
    std::atomic<bool> returned{false};
    std::atomic<double> complete{0};
    // The Amiga starts sending once the receive has begun and its window is up, as a
    // user does it: the window's first drawing is not part of the transfer.
    QTimer::singleShot(100, [&] {
        timer.start();
        writer = std::thread([&] { pty.write(data); });
        watcher = std::thread([&] {
            while (!returned && QFileInfo(target).size() < kImage)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            complete = timer.nsecsElapsed() / 1e9;
        });
    });
    // The receive is a job the port drives: the window's events run while it goes.
    p.window.transfers().ReceiveFile();
    runWhileTransferring(p.window);
    returned = true;
    for (std::thread* t : {&writer, &watcher}) {
        if (t->joinable())
            t->join();
    }
    return complete;
}

double waitingCpuPercent(double seconds) {
    PtyPair pty;
    Program p(pty.slavePath(), std::make_unique<PosixSerialOs>(), QStringLiteral("115200,n,8,1"));
    p.prompts.files.push_back({false, p.dir.filePath(QStringLiteral("idle.adf"))});
    p.prompts.answers.push_back(MsgResult::No);
    double cpuStart = 0;
    QElapsedTimer wall;
    double cpu = 0;
    double elapsed = 0;
    // From 1.5 s on: the first ticks of the clocks load fonts and draw for the first
    // time, which is start-up work, not waiting.
    QTimer::singleShot(1500, [&] {
        cpuStart = cpuSeconds();
        wall.start();
    });
    QTimer::singleShot(1500 + int(seconds * 1000), [&] {
        cpu = cpuSeconds() - cpuStart;
        elapsed = wall.nsecsElapsed() / 1e9;
        p.state.requestCancel();
    });
    p.window.transfers().ReceiveFile();
    runWhileTransferring(p.window);
    return 100.0 * cpu / elapsed;
}

// A UART whose driver queue drains at the line rate: writes are taken at once and
// the queue reports what the line has not sent yet.
class SimulatedUart final : public PosixSerialOs {
  public:
    explicit SimulatedUart(double bytesPerSecond) : m_rate(bytesPerSecond) { m_clock.start(); }
    qint64 write(int, const char*, qint64 length, int*) override {
        const double now = m_clock.nsecsElapsed() / 1e9;
        m_lineFreeAt = std::max(m_lineFreeAt, now) + double(length) / m_rate;
        return length;
    }
    int outputQueued(int) override {
        const double now = m_clock.nsecsElapsed() / 1e9;
        return int(std::max(0.0, (m_lineFreeAt - now) * m_rate + 0.5));
    }
    bool isPseudoTerminal(int) override { return false; }
    double lineFreeAt() const { return m_lineFreeAt; }
    double now() const { return m_clock.nsecsElapsed() / 1e9; }

  private:
    double m_rate;
    double m_lineFreeAt = 0;
    QElapsedTimer m_clock;
};

double lineUsePercent(int bitsPerSecond, double seconds, const QString& dir) {
    const double rate = bitsPerSecond / 10.0;
    const qsizetype bytes = qsizetype(rate * seconds);
    const QString image = dir + QStringLiteral("/line.bin");
    writeWholeFile(image, testImage(bytes, 3));
    PtyPair pty;
    auto uart = std::make_unique<SimulatedUart>(rate);
    SimulatedUart* sim = uart.get();
    Program p(pty.slavePath(), std::move(uart), QStringLiteral("%1,n,8,1").arg(bitsPerSecond));
    p.prompts.files.push_back({false, image});
    p.prompts.answers.push_back(MsgResult::No);
    const double start = sim->now();
    p.window.transfers().SendWholeFile();
    runWhileTransferring(p.window, 1);
    const double lineTime = double(bytes) / rate;
    // The send ends when the last chunk has left the queue.
    const double took = std::max(sim->now(), sim->lineFreeAt()) - start;
    return 100.0 * lineTime / took;
}

double terminalSecondsFor1MB() {
    PtyPair pty;
    Program p(pty.slavePath(), std::make_unique<PosixSerialOs>(), QStringLiteral("115200,n,8,1"));
    QByteArray text;
    for (int line = 0; text.size() < 1000000; ++line)
        text += QByteArray("line ") + QByteArray::number(line) + QByteArray(66, '.') + "\r\n";
    text += "END-OF-TEXT";
    QElapsedTimer timer;
    timer.start();
    std::thread writer([&] { pty.write(text); });
    while (!p.window.txtTerm->model().text().endsWith(QStringLiteral("END-OF-TEXT")))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    p.window.txtTerm->renderNow();
    const double s = timer.nsecsElapsed() / 1e9;
    writer.join();
    return s;
}
QByteArray textLines(qsizetype bytes) {
    QByteArray text;
    text.reserve(bytes + 100);
    for (int line = 0; text.size() < bytes; ++line)
        text += QByteArray("line ") + QByteArray::number(line) + QByteArray(64, '.') + "\r\n";
    text.truncate(bytes);
    return text;
}

// A separate process writes the bytes into fd, `piece` bytes every periodMs (0: as fast
// as the line takes them), so that its work is not counted as the program's.
pid_t startWriter(int fd, const QByteArray& data, qsizetype piece, int periodMs) {
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    auto next = std::chrono::steady_clock::now();
    for (qsizetype at = 0; at < data.size();) {
        const qsizetype n = qMin(piece, data.size() - at);
        const ssize_t w = ::write(fd, data.constData() + at, size_t(n));
        if (w > 0)
            at += w;
        else if (w < 0 && errno != EINTR && errno != EAGAIN)
            _exit(1);
        if (periodMs > 0) {
            next += std::chrono::milliseconds(periodMs);
            std::this_thread::sleep_until(next);
        }
    }
    _exit(0);
}

// Context switches of every thread of this process in which it gave up the CPU to
// wait: each is a wake-up.
long wakeUps() {
    long total = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks.filePath(task) + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:"))
                total += line.mid(24).trimmed().toLong();
        }
    }
    return total;
}

long peakMemoryKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

// The longest time the window's event loop did not answer, sampled every 5 ms.
class StallWatch {
  public:
    StallWatch() {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_last.isValid())
                m_longest = std::max(m_longest, m_last.nsecsElapsed() / 1e6);
            m_last.start();
        });
        m_timer.start(5);
    }
    double longestMs() const { return m_longest; }

  private:
    QTimer m_timer;
    QElapsedTimer m_last;
    double m_longest = 0;
};

// The cost of one drawing of streaming text on its own (a quarter second of text at
// 115200 bit/s added, laid out, painted and shown), timed on the main thread many times
// in a row. Far steadier on a busy machine than the CPU share of a whole run, so it
// shows what a change to the drawing does; the lowest and the median are printed.
struct DrawFigures {
    double lowestMs = 0;
    double medianMs = 0;
};

DrawFigures drawingCost() {
    PtyPair pty;
    Program p(pty.slavePath(), std::make_unique<PosixSerialOs>(), QStringLiteral("115200,n,8,1"));
    p.window.show();
    {
        QEventLoop shown; // the first drawing loads fonts: start-up work
        QTimer::singleShot(500, &shown, &QEventLoop::quit);
        shown.exec();
    }
    constexpr int kDrawings = 300;
    constexpr qsizetype kPiece = 2880; // 250 ms at 11520 bytes a second
    const QString text = QString::fromLatin1(textLines(kPiece * kDrawings));
    std::vector<double> ms;
    for (int i = 0; i < kDrawings; ++i) {
        const double start = threadCpuSeconds();
        p.window.txtTerm->model().append(text.mid(i * kPiece, kPiece));
        p.window.txtTerm->renderNow();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        ms.push_back((threadCpuSeconds() - start) * 1000);
    }
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2]};
}

struct TextFigures {
    double cpuPercent = 0;
    double wakeUpsPerSecond = 0;
};

// Text arriving at 115200 bit/s (11520 bytes a second, in 10 ms pieces).
TextFigures textAtLineRate(double seconds) {
    PtyPair pty;
    Program p(pty.slavePath(), std::make_unique<PosixSerialOs>(), QStringLiteral("115200,n,8,1"));
    p.window.show();
    const QByteArray text = textLines(qsizetype(11520 * (seconds + 1)));
    const pid_t writer = startWriter(pty.masterFd(), text, 115, 10);
    {
        // Warm up in a waiting loop, so that a profile of the bench shows the program.
        QEventLoop warmUp;
        QTimer::singleShot(500, &warmUp, &QEventLoop::quit);
        warmUp.exec();
    }
    const double cpu0 = cpuSeconds();
    const long wake0 = wakeUps();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    const double elapsed = wall.nsecsElapsed() / 1e9;
    TextFigures f{100.0 * (cpuSeconds() - cpu0) / elapsed, (wakeUps() - wake0) / elapsed};
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
    return f;
}

struct FloodFigures {
    double writerSeconds = 0;
    double cpuSeconds = 0;
    long peakMb = 0;
    double stallMs = 0;
};

// A flood of text at full speed into the terminal; run in a process of its own so the
// peak memory is the flood's.
FloodFigures floodOnce(qsizetype bytes) {
    PtyPair pty;
    Program p(pty.slavePath(), std::make_unique<PosixSerialOs>(), QStringLiteral("115200,n,8,1"));
    p.window.show();
    QCoreApplication::processEvents();
    const QByteArray text = textLines(bytes) + "END-OF-TEXT";
    StallWatch stalls;
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    const pid_t writer = startWriter(pty.masterFd(), text, 65536, 0);
    double writerDone = 0;
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (writerDone == 0 && waitpid(writer, nullptr, WNOHANG) == writer)
            writerDone = wall.nsecsElapsed() / 1e9;
        if (writerDone > 0 &&
            p.window.txtTerm->model().text().endsWith(QStringLiteral("END-OF-TEXT")))
            break;
    }
    p.window.txtTerm->renderNow();
    return {writerDone, cpuSeconds() - cpu0, peakMemoryKb() / 1024, stalls.longestMs()};
}

FloodFigures flood(const char* self, qsizetype bytes) {
    std::vector<FloodFigures> runs;
    for (int i = 0; i < 3; ++i) {
        QProcess child;
        child.start(QString::fromLocal8Bit(self),
                    {QStringLiteral("--flood-once"), QString::number(bytes)});
        child.waitForFinished(300000);
        const QList<QByteArray> v = child.readAllStandardOutput().trimmed().split(' ');
        if (v.size() == 4)
            runs.push_back({v[0].toDouble(), v[1].toDouble(), v[2].toLong(), v[3].toDouble()});
    }
    if (runs.empty())
        return {};
    std::sort(runs.begin(), runs.end(), [](const FloodFigures& a, const FloodFigures& b) {
        return a.cpuSeconds < b.cpuSeconds;
    });
    return runs[runs.size() / 2];
}
} // namespace

int main(int argc, char* argv[]) {
    // Offscreen unless a display is chosen (QT_QPA_PLATFORM=xcb with DISPLAY set).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's remarks (it cannot raise windows) are not figures.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type >= QtCriticalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    QApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--flood-once") == 0) {
        const FloodFigures f = floodOnce(QByteArray(argv[2]).toLongLong());
        std::printf("%f %f %ld %f\n", f.writerSeconds, f.cpuSeconds, f.peakMb, f.stallMs);
        return 0;
    }
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("disk.adf"));
    writeWholeFile(image, testImage(kImage));

    // Optional names pick the figures to measure: send receive wait line terminal text
    // draw flood growth disk.
    QStringList wanted = app.arguments().mid(1);
    auto want = [&](const char* name) {
        return wanted.isEmpty() || wanted.contains(QString::fromLatin1(name));
    };

    std::printf("Trackferry transfer figures (901120-byte image over a pseudo-terminal)\n");
    std::printf("(send and receive: medians of nine runs, each beside a cat run; the ratio is "
                "the median of the nine pairs')\n\n");
    if (want("send")) {
        for (const char* speed : {"9600", "115200"}) {
            const SideBySide send = sideBySide(
                [&] { return programSendSeconds(image, QStringLiteral("%1,n,8,1").arg(speed)); },
                [&] { return catSendSeconds(image); });
            std::printf(
                "send at %-6s setting: %7.1f ms, cat %6.1f ms, ratio %5.2f  (goal <= 1.5)\n", speed,
                send.programMs, send.catMs, send.ratio);
        }
    }
    if (want("receive")) {
        const SideBySide receive = sideBySide(
            [&] {
                return programReceiveSeconds(dir.filePath(QStringLiteral("got.adf")),
                                             QStringLiteral("115200,n,8,1"));
            },
            [&] { return catReceiveSeconds(dir.filePath(QStringLiteral("cat.adf"))); });
        std::printf("receive:                %7.1f ms, cat %6.1f ms, ratio %5.2f  (goal <= 1.5)\n",
                    receive.programMs, receive.catMs, receive.ratio);
    }
    if (want("wait"))
        std::printf("CPU while a receive waits for data: %.2f %% of one core, median of five "
                    "(goal <= 0.5 %%)\n",
                    medianOf(5, [] { return waitingCpuPercent(3.0); }));
    if (want("line")) {
        for (int bps : {115200, 1000000})
            std::printf("line use, simulated UART at %7d bit/s: %.2f %%, median of five (goal >= "
                        "99.5 %%)\n",
                        bps, medianOf(5, [&] { return lineUsePercent(bps, 3.0, dir.path()); }));
    }
    if (want("terminal"))
        std::printf("1 MB of received text into the terminal: %.0f ms  (target <= 1000 ms)\n",
                    terminalSecondsFor1MB() * 1000);
    if (want("text")) {
        std::vector<TextFigures> runs;
        // Five runs: on a shared machine one run can cost twice another for the same work.
        for (int i = 0; i < 5; ++i)
            runs.push_back(textAtLineRate(8.0));
        std::sort(runs.begin(), runs.end(), [](const TextFigures& a, const TextFigures& b) {
            return a.cpuPercent < b.cpuPercent;
        });
        const TextFigures t = runs[2];
        std::printf("text at 115200 bit/s, median of five 8 s runs: %.2f %% of a core (goal <= 2 "
                    "%%; runs %.2f to %.2f), %.0f wake-ups/s (goal <= 200)\n",
                    t.cpuPercent, runs.front().cpuPercent, runs.back().cpuPercent,
                    t.wakeUpsPerSecond);
    }
    if (want("draw")) {
        const DrawFigures d = drawingCost();
        std::printf("one drawing of streaming text (2880 characters): lowest %.2f ms, median "
                    "%.2f ms of 300\n",
                    d.lowestMs, d.medianMs);
    }
    if (want("flood")) {
        const FloodFigures f = flood(argv[0], 20 * 1000 * 1000);
        std::printf("20 MB of text at full speed: writer done %.2f s (goal <= 1.2), CPU %.2f s "
                    "(goal <= 1.2), peak memory %ld MB (goal < 80), longest stall %.0f ms "
                    "(goal <= 100)\n",
                    f.writerSeconds, f.cpuSeconds, f.peakMb, f.stallMs);
    }
    if (want("disk")) {
        // The disk check runs on the window's thread after every whole disk: a full HD
        // disk of many small files is its longest walk.
        AdfWriter w({adf::kHighDensity, 1, "Full", true});
        int folder = w.root();
        for (int i = 0; i < 450; ++i) {
            if (i % 30 == 0)
                folder = w.addFolder(w.root(), "F" + QByteArray::number(i));
            w.addFile(folder, "file" + QByteArray::number(i), QByteArray(2000, char(i)));
        }
        const QByteArray full = w.image();
        QList<double> ms;
        for (int run = 0; run < 9; ++run) {
            QElapsedTimer t;
            t.start();
            const auto disk = diskinfo::read(full);
            ms << t.nsecsElapsed() / 1e6;
            if (!disk || !disk->filesystem || disk->filesystem->files != 450)
                return 1;
        }
        std::sort(ms.begin(), ms.end());
        std::printf("disk check of a full HD image (450 files in 15 folders): median %.2f ms "
                    "(goal <= 50)\n",
                    ms[4]);
    }
    if (want("growth")) {
        double cpu[3] = {};
        const qsizetype sizes[3] = {1000000, 4000000, 16000000};
        for (int i = 0; i < 3; ++i)
            cpu[i] = flood(argv[0], sizes[i]).cpuSeconds;
        std::printf("growth of CPU with text: 1 MB %.3f s, 4 MB %.3f s, 16 MB %.3f s; "
                    "4->16 MB x%.1f (goal: x4, linear)\n",
                    cpu[0], cpu[1], cpu[2], cpu[1] > 0 ? cpu[2] / cpu[1] : 0.0);
    }
    return 0;
}
