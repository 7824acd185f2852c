/*
 * Runs one exchange with the Amiga-side programs over the serial port, polled by a PortDriver that
 * calls step() whenever the program state's wake is poked. Each step reads waiting bytes into a
 * frame reader and passes every complete frame to handle(), which fills the plan's image and
 * per-track states and queues replies. Outgoing bytes collect in m_pending, and pace() releases
 * them no faster than the plan's byte rate, while a timer keeps poking wake until the queue
 * drains. A write first asks for disk info and holds until confirm() answers. The job ends once an
 * outcome is set: finish() stops the timer and returns Done to the driver, whose finished signal
 * is re-emitted as the job's own.
 */
#include "AmigaJob.h"

#include "common/ProgramState.h"
#include "serial/MSComm.h"

namespace {
using amigaframes::encode;
using amigaframes::Frame;
// The companion says it is alive every half second while the drive works: this long
// without any frame, the line or the Amiga is gone.
constexpr qint64 kNoAnswerMs = 30000;
constexpr int kPaceMs = 10;

// Builds a payload from small ints, each cut to one byte by char(v); for example {drive, first,
// kTracks - 1} becomes three bytes.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}
} // namespace

AmigaJob::AmigaJob(MSComm& comm, ProgramState& state, Plan plan, QObject* parent)
    : QObject(parent), m_comm(comm), m_state(state), m_plan(std::move(plan)),
      m_driver(comm, state.wake, [this] { return step(); }) {
    // An image of the wrong length is padded with zeros or cut to exactly one disk, and the track
    // list is padded with Waiting, so handle() can index, replace and mid() any track without
    // bounds checks; tracks missing from an earlier read are asked for again.
    if (m_plan.image.size() != amigaframes::kTracks * amigaframes::kTrackBytes)
        m_plan.image.resize(amigaframes::kTracks * amigaframes::kTrackBytes, '\0');
    while (m_plan.tracks.size() < amigaframes::kTracks)
        m_plan.tracks.append(TrackState::Waiting);
    // Bad-sector masks and retry flags are not carried in Plan, so they start empty for every job,
    // even a resumed read.
    m_bad.fill(0, amigaframes::kTracks);
    m_retried.fill(false, amigaframes::kTracks);
    m_paceTimer.setInterval(kPaceMs);
    // A tick only pokes wake; the driver then runs step(), whose pace() sends whatever bytes are
    // now due.
    connect(&m_paceTimer, &QTimer::timeout, this, [this] { m_state.wake.poke(); });
    connect(&m_driver, &PortDriver::finished, this, &AmigaJob::finished);
}

// Both clocks must run before the first step: m_lastFrame feeds the no-answer limit, and m_paced
// feeds the pacing budget.
void AmigaJob::start() {
    m_lastFrame.start();
    m_paced.start();
    m_driver.start();
}

// Counts every track that is not Waiting, so Retried and Bad tracks count as done.
int AmigaJob::tracksDone() const {
    int done = 0;
    for (TrackState t : m_plan.tracks)
        done += t != TrackState::Waiting;
    return done;
}

int AmigaJob::firstMissing() const {
    for (int t = 0; t < amigaframes::kTracks; ++t) {
        if (m_plan.tracks[t] == TrackState::Waiting)
            return t;
    }
    // All tracks are present; callers read kTracks as complete.
    return amigaframes::kTracks;
}

void AmigaJob::send(char type, const QByteArray& payload) {
    sendRaw(encode(type, payload));
}

void AmigaJob::sendRaw(const QByteArray& bytes) {
    // An empty queue restarts the budget, so idle time is not saved up as a burst; bytes added
    // while others still wait share the running budget.
    if (m_pending.isEmpty()) {
        m_paced.restart();
        m_pacedBytes = 0;
    }
    m_pending += bytes;
    pace();
}

void AmigaJob::confirm(bool write) {
    // Acts only while the write question is open, so a repeated call, or one made before DiskInfo,
    // does nothing. A refusal sets Cancelled, which step() turns into finish(); after a yes, the
    // companion's next H frame sends the write command.
    if (m_asked != Asked::Waiting)
        return;
    m_asked = Asked::Yes;
    if (!write)
        m_outcome = Outcome::Cancelled;
    m_state.wake.poke();
}

void AmigaJob::pace() {
    // As many bytes as the line's rate has carried since the first of them.
    const qint64 due = m_paced.elapsed() * m_plan.bytesPerSecond / 1000 + 64 - m_pacedBytes;
    // For example, with 11520 bytes/s, 250 ms after the first queued byte and 2000 bytes already
    // out: 2880 + 64 - 2000 = 944 bytes go now. The 64 lets a short frame leave at once, and
    // left() never takes more than is queued.
    if (due > 0 && !m_pending.isEmpty()) {
        const QByteArray now = m_pending.left(due);
        m_comm.Output(now);
        m_pending.remove(0, now.size());
        m_pacedBytes += now.size();
    }
    if (m_pending.isEmpty())
        m_paceTimer.stop();
    else if (!m_paceTimer.isActive())
        m_paceTimer.start();
}

PortDriver::Step AmigaJob::finish(Outcome outcome) {
    m_outcome = outcome;
    m_paceTimer.stop();
    return PortDriver::Step::Done;
}

PortDriver::Step AmigaJob::step() {
    // A closed port outranks a cancel, and a cancel outranks an outcome set earlier, such as the
    // one set by confirm(false); only after these checks are bytes paced and read.
    if (!m_comm.PortOpen())
        return finish(Outcome::PortGone);
    if (m_state.TransferCancel) {
        // 'X' is written straight to the port rather than queued, because the job ends in this
        // same step.
        if (m_plan.mode != Mode::Bootstrap && m_companionRuns) {
            // The companion stops at its next answer and waits for a command again.
            m_comm.Output(encode('X', {}));
        }
        return finish(Outcome::Cancelled);
    }
    if (m_outcome != Outcome::Running)
        return finish(m_outcome);
    pace();
    const int waiting = m_comm.InBufferCount();
    if (waiting > 0)
        m_reader.feed(m_comm.Input(waiting));
    // Each frame restarts the silence clock. The first frame that sets an outcome ends the step,
    // so later frames of the same batch go unhandled.
    for (const Frame& frame : m_reader.take()) {
        m_lastFrame.restart();
        handle(frame);
        if (m_outcome != Outcome::Running)
            return finish(m_outcome);
    }
    // Silence counts only after a command has gone out and not while the user is deciding on a
    // write; in Bootstrap mode the job waits for the loader without limit.
    if (m_plan.mode != Mode::Bootstrap && m_commandSent && m_asked != Asked::Waiting &&
        m_lastFrame.elapsed() > kNoAnswerMs)
        return finish(Outcome::NoAnswer);
    return PortDriver::Step::Wait;
}

void AmigaJob::handle(const Frame& frame) {
    const QByteArray& p = frame.payload;
    switch (frame.type) {
    case 'L': // the loader asks for the companion
        emit event(Event::LoaderAsked, -1);
        // The companion is sent only when nothing is queued, so a repeated request does not queue
        // a second copy behind one still being paced out. Clearing the flags makes the next H
        // frame send a fresh command.
        if (m_pending.isEmpty()) {
            send('C', m_plan.companion);
            emit event(Event::CompanionSent, -1);
        }
        m_commandSent = false;
        m_companionRuns = false;
        return;
    case 'B':
        emit event(Event::CompanionDamaged, -1);
        return;
    case 'H': // the companion listens
        if (!m_companionRuns) {
            m_companionRuns = true;
            emit event(Event::CompanionRuns, -1);
        }
        if (m_plan.mode == Mode::Bootstrap) {
            m_outcome = Outcome::Done;
            return;
        }
        if (m_plan.mode == Mode::Write && m_asked != Asked::Yes) {
            // Writing destroys the disk: its name first, for the question.
            if (m_asked == Asked::Not && m_pending.isEmpty())
                send('Q', bytes({m_plan.drive}));
            return;
        }
        // The command starts at the first track still Waiting: with tracks 0 to 4 done, it is
        // {drive, 5, kTracks - 1}. Once a command has been sent, it is sent again whenever the
        // queue is empty; when no track is Waiting, the job is Done.
        if (!m_commandSent || m_pending.isEmpty()) {
            // Again after a cut line: from the first track not yet here.
            const int first = firstMissing();
            if (first >= amigaframes::kTracks) {
                m_outcome = Outcome::Done;
                return;
            }
            send(m_plan.mode == Mode::Read ? 'R' : 'W',
                 bytes({m_plan.drive, first, amigaframes::kTracks - 1}));
            m_commandSent = true;
        }
        return;
    case 'I': {
        // A write's disk info counts only before the question. A nonzero p[1] selects an outcome,
        // with 4 and above mapped to NoDrive; a nonzero p[2] means write-protected. Restarting the
        // clock keeps the time spent on the question out of the silence limit after a yes.
        if (m_plan.mode != Mode::Write || m_asked != Asked::Not || p.size() < 3)
            return;
        if (p[1] != 0) {
            static const Outcome states[] = {Outcome::Done, Outcome::NoDisk,
                                             Outcome::WriteProtected, Outcome::NoDrive};
            m_outcome = quint8(p[1]) < 4 ? states[quint8(p[1])] : Outcome::NoDrive;
            return;
        }
        if (p[2] != 0) {
            m_outcome = Outcome::WriteProtected;
            return;
        }
        m_volumeName = QString::fromLatin1(p.mid(3));
        m_asked = Asked::Waiting;
        m_lastFrame.restart();
        emit event(Event::DiskInfo, -1);
        return;
    }
    case 'K':
        // The drive tries a track again: the track's cell says so once it is done.
        if (p.size() >= 2 && quint8(p[0]) < amigaframes::kTracks && (p[1] == 1 || p[1] == 3))
            m_retried[quint8(p[0])] = true;
        return;
    case 'D': {
        // The payload is a track byte, one byte not read here, a big-endian bad-sector mask and
        // exactly one track of data; for example, p[2]=0x01 and p[3]=0x04 give 0x0104, so sectors
        // 2 and 8 are bad. The frame is acknowledged with A carrying the track number.
        if (m_plan.mode != Mode::Read || p.size() != 4 + amigaframes::kTrackBytes)
            return;
        const int track = quint8(p[0]);
        if (track >= amigaframes::kTracks)
            return;
        const quint16 bad = quint16(quint8(p[2]) << 8 | quint8(p[3]));
        m_plan.image.replace(qsizetype(track) * amigaframes::kTrackBytes, amigaframes::kTrackBytes,
                             p.mid(4));
        m_bad[track] = bad;
        m_plan.tracks[track] = bad                ? TrackState::Bad
                               : m_retried[track] ? TrackState::Retried
                                                  : TrackState::Done;
        send('A', bytes({track}));
        emit event(Event::Track, track);
        return;
    }
    case 'G': {
        // The companion asks for a track to write; the reply P carries the track byte followed by
        // that track's slice of the image.
        if (m_plan.mode != Mode::Write || p.isEmpty() || quint8(p[0]) >= amigaframes::kTracks)
            return;
        const int track = quint8(p[0]);
        send('P', bytes({track}) + m_plan.image.mid(qsizetype(track) * amigaframes::kTrackBytes,
                                                    amigaframes::kTrackBytes));
        return;
    }
    case 'S': {
        if (m_plan.mode != Mode::Write || p.size() < 2 || quint8(p[0]) >= amigaframes::kTracks)
            return;
        const int track = quint8(p[0]);
        // A zero status marks the written track Done; any other value marks it Bad.
        m_plan.tracks[track] = p[1] == 0 ? TrackState::Done : TrackState::Bad;
        emit event(Event::Track, track);
        return;
    }
    case 'E': {
        // An empty payload counts as code 5 (NoAnswer), and codes 6 and above become
        // StoppedOnAmiga. A Done with tracks still Waiting becomes NoAnswer, so an incomplete read
        // is kept as partial rather than saved as whole.
        const int result = p.isEmpty() ? 5 : quint8(p[0]);
        static const Outcome outcomes[] = {Outcome::Done,           Outcome::NoDisk,
                                           Outcome::WriteProtected, Outcome::NoDrive,
                                           Outcome::StoppedOnAmiga, Outcome::NoAnswer};
        m_outcome = result < 6 ? outcomes[result] : Outcome::StoppedOnAmiga;
        if (m_outcome == Outcome::Done && firstMissing() < amigaframes::kTracks)
            m_outcome = Outcome::NoAnswer;
        return;
    }
    default:
        return;
    }
}
