/*
 * Qt Test cases for the MSComm serial component. Most tests open a pseudo-terminal's slave end
 * through PosixSerialOs and drive the other end with PtyPair. Some use ScriptedSerialOs instead,
 * whose modem lines and error counters a test sets directly and then reads back through
 * pollLineState. Each MSComm takes an OS object and a function that maps a port number to a device
 * path. Events arrive through the OnComm signal, and CommEvent is read inside that handler.
 * ParityMarkDecoder is tested on its own, fed blocks one after another.
 */
#include "Doubles.h"
#include "Pty.h"
#include "serial/CommEvents.h"
#include "serial/MSComm.h"
#include "serial/ParityMark.h"

#include <QSignalSpy>
#include <QtTest>
#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
// Builds each byte value from 0 to 255 once, in order, so a round trip shows that no byte was
// translated or dropped.
QByteArray allBytes() {
    QByteArray b;
    for (int i = 0; i < 256; ++i)
        b.append(char(i));
    return b;
}

// Records every CommEvent the component raises.
struct EventLog {
    // Event codes, kept in the order they were raised.
    QList<int> codes;
    explicit EventLog(MSComm& comm) {
        // CommEvent is read inside the handler because it is 0 once handling ends (see dataEvent).
        // The lambda holds comm by reference, so an EventLog must not outlive its MSComm.
        QObject::connect(&comm, &MSComm::OnComm, [this, &comm] { codes << comm.CommEvent(); });
    }
};
} // namespace

class TestSerial : public QObject {
    Q_OBJECT
  private slots:
    void openAndClose() {
        PtyPair pty;
        PosixSerialOs os;
        // The lambda ignores the port number, so every CommPort maps to the same slave path.
        MSComm comm(os, [&](int) { return pty.slavePath(); });
        QVERIFY(!comm.PortOpen());
        QVERIFY2(comm.setPortOpen(true), qPrintable(comm.errorString()));
        QVERIFY(comm.PortOpen());
        QVERIFY(comm.portHandle() >= 0);
        // Changing the port is refused while it is open; after closing, the same call succeeds.
        QVERIFY(!comm.setCommPort(2)); // not while open
        QVERIFY(comm.setPortOpen(false));
        QVERIFY(!comm.PortOpen());
        QVERIFY(comm.setCommPort(2));
        QCOMPARE(comm.CommPort(), 2);
    }

    // While the port is open no other program can open the device (except root), so
    // none can take bytes meant for a transfer; closing gives it free again.
    void exclusiveWhileOpen() {
        PtyPair pty;
        PosixSerialOs os;
        MSComm comm(os, [&](int) { return pty.slavePath(); });
        // Returns 0 if the device opens and TIOCGEXCL reports it not exclusive, and 1 if the open
        // fails with EBUSY or the flag is set. Any other failure gives -1, so a broken probe makes
        // the comparison fail rather than pass.
        auto exclusive = [&]() -> int {
            const int fd = ::open(QFile::encodeName(pty.slavePath()).constData(),
                                  O_RDWR | O_NOCTTY | O_NONBLOCK);
            if (fd < 0)
                return errno == EBUSY ? 1 : -1;
            int state = -1;
            if (ioctl(fd, TIOCGEXCL, &state) != 0)
                state = -1;
            ::close(fd);
            return state;
        };
        // Before MSComm opens the device, the probe itself can open it and finds no exclusive
        // flag.
        QCOMPARE(exclusive(), 0);
        QVERIFY(comm.setPortOpen(true));
        QCOMPARE(exclusive(), 1);
        QVERIFY(comm.setPortOpen(false));
        QCOMPARE(exclusive(), 0);
    }

    // Bytes that trickle in are gathered (one read per moment), and a byte after a pause
    // is still seen: the port is watched again once the trickle stops.
    void trickleThenPause() {
        PtyPair pty;
        PosixSerialOs os;
        MSComm comm(os, [&](int) { return pty.slavePath(); });
        QByteArray got;
        QObject::connect(&comm, &MSComm::OnComm, [&] {
            if (comm.CommEvent() == comm::EvReceive)
                got += comm.Input();
        });
        QVERIFY(comm.setPortOpen(true));
        // Seven single bytes, 5 ms apart, arrive as a slow stream rather than as one block.
        for (char c : QByteArray("trickle")) {
            pty.write(QByteArray(1, c));
            QTest::qWait(5);
        }
        QTRY_COMPARE(got, QByteArray("trickle"));
        // 200 ms with no byte, so any watching tied to the trickle has stopped.
        QTest::qWait(200); // the trickle is over
        pty.write("!");
        QTRY_COMPARE_WITH_TIMEOUT(got, QByteArray("trickle!"), 1000);
    }

    void refusals_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("errorPart");
        // Each row gives a path that cannot be opened and a phrase the error text must contain.
        QTest::newRow("missing") << "/dev/trackferry-no-such-port"
                                 << "No such device";
        QTest::newRow("not a tty") << "/dev/null"
                                   << "Not a serial device";
    }
    void refusals() {
        QFETCH(QString, path);
        QFETCH(QString, errorPart);
        PosixSerialOs os;
        MSComm comm(os, [&](int) { return path; });
        QVERIFY(!comm.setPortOpen(true));
        QVERIFY(!comm.PortOpen());
        QVERIFY2(comm.errorString().contains(errorPart), qPrintable(comm.errorString()));
        // The error text also names the path that was tried.
        QVERIFY(comm.errorString().contains(path));
    }

    void permissionNamesDialout() {
        // Root ignores permission bits, so the open would succeed and the check would mean
        // nothing.
        if (geteuid() == 0)
            QSKIP("root may open any file");
        QTemporaryFile f;
        QVERIFY(f.open());
        // An empty permission set makes the open fail for lack of access; the error must then
        // mention the dialout group.
        f.setPermissions(QFileDevice::Permissions());
        PosixSerialOs os;
        MSComm comm(os, [&](int) { return f.fileName(); });
        QVERIFY(!comm.setPortOpen(true));
        QVERIFY(comm.errorString().contains(QStringLiteral("dialout")));
    }

    void lockedPortIsBusy() {
        PtyPair pty;
        PosixSerialOs os;
        MSComm first(os, [&](int) { return pty.slavePath(); });
        MSComm second(os, [&](int) { return pty.slavePath(); });
        QVERIFY(first.setPortOpen(true));
        // A second MSComm on the same device is refused while the first holds it open.
        QVERIFY(!second.setPortOpen(true));
        QVERIFY(second.errorString().contains(QStringLiteral("in use")));
    }

    void settingsOnOpenAndClosedPort_data() {
        QTest::addColumn<bool>("open");
        QTest::newRow("closed") << false;
        QTest::newRow("open") << true;
    }
    void settingsOnOpenAndClosedPort() {
        QFETCH(bool, open);
        PtyPair pty;
        PosixSerialOs os;
        MSComm comm(os, [&](int) { return pty.slavePath(); });
        if (open)
            QVERIFY(comm.setPortOpen(true));
        // A fresh component reports 9600,n,8,1, whether or not the port is open.
        QCOMPARE(comm.Settings(), QStringLiteral("9600,n,8,1"));
        QVERIFY(comm.setSettings(QStringLiteral("19200,E,7,2")));
        // The parity letter is stored in lower case: E becomes e.
        QCOMPARE(comm.Settings(), QStringLiteral("19200,e,7,2"));
        QVERIFY(comm.setSettings(QStringLiteral("14400,n,5,1.5")));
        QCOMPARE(comm.Settings(), QStringLiteral("14400,n,5,1.5"));
        // Four data bits are refused, and the earlier settings stay as they were.
        QVERIFY(!comm.setSettings(QStringLiteral("9600,n,4,1")));
        QCOMPARE(comm.Settings(), QStringLiteral("14400,n,5,1.5")); // refused: unchanged
        // Handshaking 2 is accepted; 4 is refused with a flow-control message, and the value stays
        // 2.
        QVERIFY(comm.setHandshaking(2));
        QCOMPARE(comm.Handshaking(), 2);
        QVERIFY(!comm.setHandshaking(4));
        QVERIFY(comm.errorString().contains(QStringLiteral("flow control")));
        QCOMPARE(comm.Handshaking(), 2);
    }

    void rawBytesBothWays() {
        PtyPair pty;
        PosixSerialOs os;
        MSComm comm(os, [&](int) { return pty.slavePath(); });
        QVERIFY(comm.setPortOpen(true));
        // 256 byte values repeated four times: 1024 bytes each way.
        const QByteArray bytes = allBytes().repeated(4);
        QVERIFY(comm.Output(bytes));
        QCOMPARE(pty.read(bytes.size()), bytes);

        pty.write(bytes);
        QByteArray got;
        // QTRY_VERIFY re-evaluates the expression, so each retry drains Input into got until all
        // 1024 bytes are in.
        QTRY_VERIFY((got += comm.Input()).size() >= bytes.size());
        QCOMPARE(got, bytes);
    }

    void inputLenAndCounts() {
        PtyPair pty;
        PosixSerialOs os;
        MSComm comm(os, [&](int) { return pty.slavePath(); });
        QVERIFY(comm.setPortOpen(true));
        pty.write(QByteArray("0123456789"));
        QTRY_COMPARE(comm.InBufferCount(), 10);
        // With InputLen 4, Input takes at most 4 of the 10 waiting bytes, leaving 6. InputLen 0
        // then takes all that remain, and -1 is refused.
        QVERIFY(comm.setInputLen(4));
        QCOMPARE(comm.Input(), QByteArray("0123"));
        QCOMPARE(comm.InBufferCount(), 6);
        QVERIFY(!comm.setInputLen(-1));
        QVERIFY(comm.setInputLen(0));
        QCOMPARE(comm.Input(), QByteArray("456789"));
        QCOMPARE(comm.InBufferCount(), 0);
    }

    void nullDiscard() {
        PtyPair pty;
        PosixSerialOs os;
        MSComm comm(os, [&](int) { return pty.slavePath(); });
        QVERIFY(comm.setPortOpen(true));
        comm.setNullDiscard(true);
        // Three bytes with a NUL in the middle. With NullDiscard set the NUL is dropped, so only 2
        // bytes are counted.
        pty.write(QByteArray("a\0b", 3));
        QTRY_COMPARE(comm.InBufferCount(), 2);
        QCOMPARE(comm.Input(), QByteArray("ab"));
    }

    void outBufferCountAndDiscard() {
        PtyPair pty;
        PosixSerialOs os;
        MSComm comm(os, [&](int) { return pty.slavePath(); });
        QVERIFY(comm.setPortOpen(true));
        // Nobody reads the other end: the pseudo-terminal fills and the rest is held.
        const QByteArray big(1 << 20, 'x');
        QVERIFY(comm.Output(big));
        const int queued = comm.OutBufferCount();
        // Part of the megabyte is still held by the component: more than 0 and no more than was
        // written.
        QVERIFY2(queued > 0 && queued <= big.size(), qPrintable(QString::number(queued)));
        // Only 0 is accepted, which discards what is held; 5 is refused.
        QVERIFY(!comm.setOutBufferCount(5));
        QVERIFY(comm.setOutBufferCount(0));
        QCOMPARE(comm.OutBufferCount(), 0);
        // Nothing of the held part goes out after the discard.
        const QByteArray arrived = pty.readAvailable(100);
        // Whatever reached the other end was written before the discard, so it is at most
        // big.size() minus queued bytes and a prefix of big.
        QVERIFY(arrived.size() <= big.size() - queued);
        QCOMPARE(arrived, big.left(arrived.size()));
    }

    void chunkSizeFollowsTheLine_data() {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<int>("size");
        // Expected OutBufferSize under ScriptedSerialOs for each bit rate: 512 at 9600 and 19200,
        // 2048 at 57600, 4096 at 115200, 8192 at 256000.
        QTest::newRow("9600") << "9600,n,8,1" << 512;
        QTest::newRow("19200") << "19200,n,8,1" << 512;
        QTest::newRow("57600") << "57600,n,8,1" << 2048;
        QTest::newRow("115200") << "115200,n,8,1" << 4096;
        QTest::newRow("256000") << "256000,n,8,1" << 8192;
    }
    void chunkSizeFollowsTheLine() {
        QFETCH(QString, settings);
        QFETCH(int, size);
        PtyPair pty;
        ScriptedSerialOs uart; // a UART: chunks follow the bit rate
        MSComm comm(uart, [&](int) { return pty.slavePath(); });
        QVERIFY(comm.setSettings(settings));
        QVERIFY(comm.setPortOpen(true));
        QCOMPARE(comm.OutBufferSize(), size);
        comm.setPortOpen(false);
        // A pseudo-terminal has no line time: the largest chunks.
        PosixSerialOs os;
        MSComm ptyComm(os, [&](int) { return pty.slavePath(); });
        QVERIFY(ptyComm.setSettings(settings));
        QVERIFY(ptyComm.setPortOpen(true));
        // On the pseudo-terminal every row gives 16384, whatever the bit rate.
        QCOMPARE(ptyComm.OutBufferSize(), 16384);
    }

    void dataEvent() {
        PtyPair pty;
        PosixSerialOs os;
        MSComm comm(os, [&](int) { return pty.slavePath(); });
        QVERIFY(comm.setPortOpen(true));
        EventLog events(comm);
        QSignalSpy activity(&comm, &MSComm::activity);
        pty.write(QByteArray("hello"));
        QTRY_VERIFY(events.codes.contains(comm::EvReceive));
        QVERIFY(activity.count() > 0);
        QCOMPARE(comm.CommEvent(), 0); // only set while the event is handled
        // After RThreshold is set to 0, another 5 bytes (10 in all) arrive without raising any
        // receive event.
        QVERIFY(comm.setRThreshold(0));
        events.codes.clear();
        pty.write(QByteArray("again"));
        QTRY_COMPARE(comm.InBufferCount(), 10);
        QTest::qWait(50);
        QVERIFY(events.codes.isEmpty()); // a threshold of 0 raises no receive event
    }

    void hangUpIsReportedOnce() {
        PtyPair pty;
        PosixSerialOs os;
        MSComm comm(os, [&](int) { return pty.slavePath(); });
        QVERIFY(comm.setPortOpen(true));
        QSignalSpy lost(&comm, &MSComm::deviceLost);
        // A hang-up on the master side closes the port and emits deviceLost once, with a message
        // about hanging up. The 100 ms wait checks that it is not reported again.
        pty.hangUp();
        QTRY_COMPARE(lost.count(), 1);
        QVERIFY(!comm.PortOpen());
        QVERIFY(lost.first().first().toString().contains(QStringLiteral("hung up")));
        QTest::qWait(100);
        QCOMPARE(lost.count(), 1);
    }

    void lineEvents_data() {
        QTest::addColumn<int>("change");
        QTest::addColumn<QList<int>>("codes");
        // change picks which line or counter the switch alters; each row expects exactly one event
        // code.
        QTest::newRow("cts") << 0 << QList<int>{comm::EvCts};
        QTest::newRow("dsr") << 1 << QList<int>{comm::EvDsr};
        QTest::newRow("cd") << 2 << QList<int>{comm::EvCd};
        QTest::newRow("ring on") << 3 << QList<int>{comm::EvRing};
        QTest::newRow("break") << 4 << QList<int>{comm::ErBreak};
        QTest::newRow("framing") << 5 << QList<int>{comm::ErFrame};
        QTest::newRow("overrun") << 6 << QList<int>{comm::ErOverrun};
        QTest::newRow("buffer overrun") << 7 << QList<int>{comm::ErRxOver};
        QTest::newRow("parity") << 8 << QList<int>{comm::ErRxParity};
    }
    void lineEvents() {
        QFETCH(int, change);
        QFETCH(QList<int>, codes);
        PtyPair pty;
        ScriptedSerialOs os;
        MSComm comm(os, [&](int) { return pty.slavePath(); });
        QVERIFY(comm.setPortOpen(true));
        EventLog events(comm);
        // The first poll records the starting state of the lines and counters; nothing has
        // changed, so no event is raised.
        comm.pollLineState();
        QVERIFY(events.codes.isEmpty()); // nothing changed yet
        switch (change) {
        case 0:
            os.lines->cts = true;
            break;
        case 1:
            os.lines->dsr = true;
            break;
        case 2:
            os.lines->cd = true;
            break;
        case 3:
            os.lines->ri = true;
            break;
        case 4:
            ++os.counters->brk;
            break;
        case 5:
            ++os.counters->frame;
            break;
        case 6:
            // Raising the overrun counter by 3 still gives a single ErOverrun: one event per
            // change, not per count.
            os.counters->overrun += 3;
            break;
        case 7:
            ++os.counters->bufferOverrun;
            break;
        case 8:
            ++os.counters->parity;
            break;
        }
        comm.pollLineState();
        QCOMPARE(events.codes, codes);
        // A further poll with nothing new adds no events.
        comm.pollLineState();
        QCOMPARE(events.codes, codes); // reported once per change
    }

    void ringGoingOffIsNoEvent() {
        PtyPair pty;
        ScriptedSerialOs os;
        // Ring is already on when the port opens, so turning it off is the only change the poll
        // sees.
        os.lines->ri = true;
        MSComm comm(os, [&](int) { return pty.slavePath(); });
        QVERIFY(comm.setPortOpen(true));
        EventLog events(comm);
        os.lines->ri = false;
        comm.pollLineState();
        QVERIFY(events.codes.isEmpty());
    }

    void modemLinesNeedOpenPort() {
        PtyPair pty;
        ScriptedSerialOs os;
        os.lines->cts = true;
        MSComm comm(os, [&](int) { return pty.slavePath(); });
        // CTSHolding returns an empty optional while the port is closed; once open it returns the
        // scripted line states.
        QVERIFY(!comm.CTSHolding());
        QVERIFY(comm.setPortOpen(true));
        QCOMPARE(comm.CTSHolding(), std::optional<bool>(true));
        QCOMPARE(comm.CDHolding(), std::optional<bool>(false));
    }

    void parityMarks_data() {
        QTest::addColumn<QList<QByteArray>>("blocks");
        QTest::addColumn<QByteArray>("decoded");
        QTest::newRow("plain") << QList<QByteArray>{"abc"} << QByteArray("abc");
        // Two FF bytes in the stream decode to a single FF.
        QTest::newRow("escaped FF") << QList<QByteArray>{QByteArray("a\xFF\xFF"
                                                                    "b")}
                                    << QByteArray("a\xFF"
                                                  "b");
        // FF 00 marks the byte after it (x) as bad, and the decoder replaces it with the given
        // character, here '?'. The explicit length of 5 keeps the embedded NUL in the array.
        QTest::newRow("bad byte") << QList<QByteArray>{QByteArray("a\xFF\x00x"
                                                                  "b",
                                                                  5)}
                                  << QByteArray("a?b");
        // The same marker split over three blocks decodes the same way, so the decoder keeps
        // partial state between calls.
        QTest::newRow("split marker")
            << QList<QByteArray>{QByteArray("a\xFF"), QByteArray("\x00", 1), QByteArray("zb")}
            << QByteArray("a?b");
        QTest::newRow("split FF") << QList<QByteArray>{QByteArray("\xFF"), QByteArray("\xFF")}
                                  << QByteArray("\xFF");
    }
    void parityMarks() {
        QFETCH(QList<QByteArray>, blocks);
        QFETCH(QByteArray, decoded);
        // One decoder serves all blocks of a row, so state carried between blocks is tested.
        ParityMarkDecoder d;
        QByteArray out;
        for (const QByteArray& b : blocks)
            out += d.decode(b, '?');
        QCOMPARE(out, decoded);
    }
};

// QTEST_GUILESS_MAIN runs the tests with an event loop, which qWait and QTRY need, but without GUI
// classes.
QTEST_GUILESS_MAIN(TestSerial)
#include "tst_serial.moc"
