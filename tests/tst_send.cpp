/*
 * Sends files through frmTerminal's Send command and checks every result against the source. Each
 * case builds a TransferFixture and opens the window on a pseudo-terminal: either a bare PtyPair
 * whose master side the test reads itself, a ferrypeer Peer, or socat. It queues, in f.prompts,
 * the file-dialog results and message-box answers in the order the send will ask for them. It then
 * presses Send, waits in finishTransfers, and compares the bytes that arrived with the source and
 * the reported CRC32 with zlibCrc. It also checks the terminal text, the questions asked, and
 * which controls are enabled afterwards. Data-driven cases pair a _data method with its test
 * through QFETCH columns.
 */
#include "AdfImage.h"
#include "Pty.h"
#include "TransferFixture.h"
#include "text/Texts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>
#include <unistd.h>

// Sending through the real serial component over pseudo-terminals: every byte and
// every reported checksum checked against the source and zlib.
class TestSend : public QObject {
    Q_OBJECT

    // Sends `image` whole through a ferrypeer on the other end.
    static void sendWhole(const QByteArray& image, const QString& settings = {}) {
        // The fixture comes first because the source file, the peer's output file got.adf and the
        // window's settings all live under it. The peer is told the image size so it knows how
        // many bytes to take.
        TransferFixture f;
        const QString source = f.source(QStringLiteral("disk.adf"), image);
        Peer peer(f.peerReceiving(image.size()));
        // An empty pty path means the peer gave no line to open. QVERIFY returns from this helper
        // at once, and the failure is recorded against the calling test.
        QVERIFY(!peer.ptyPath().isEmpty());
        // The settings are written before openOn so that the port opens with them. The header
        // check below reads the line settings back from f.comm->Settings() rather than from this
        // string.
        if (!settings.isEmpty())
            f.set(QStringLiteral("Settings"), settings);
        frmTerminal& w = f.openOn(peer.ptyPath());
        QVERIFY(f.comm->PortOpen());
        // The false in the pair means the file dialog is not cancelled and returns source.
        // fileNotFoundAsksAgain uses true for a cancelled dialog.
        f.prompts.files.push_back({false, source});
        // Only one answer is queued, so the repeat question is the only message the send may raise
        // here.
        f.prompts.answers.push_back(MsgResult::No); // send another file?
        QVERIFY(press(w.Send));
        // finishTransfers waits for the send to end on this side before peer.finish waits for the
        // peer process. The file compare must come after both.
        QVERIFY(finishTransfers(w));
        QVERIFY(peer.finish());
        QCOMPARE(f.prompts.unexpected, 0);
        // Two independent checks: the file the peer wrote must equal the image byte for byte, and
        // the CRC the peer computed must equal zlib's over the same bytes.
        QCOMPARE(readWholeFile(f.file(QStringLiteral("got.adf"))), image);
        QCOMPARE(peer.crc(), zlibCrc(image));

        const QString t = f.terminal();
        // The header is built from whatever Settings() reports, followed by " None". With the fast
        // row this is "SENDING '<path>' at " plus the reported settings plus " None".
        const QString header = QStringLiteral("SENDING '") + source + QStringLiteral("' at ") +
                               f.comm->Settings() + QStringLiteral(" None\r\n");
        QVERIFY2(t.contains(header), qPrintable(t));
        QVERIFY(t.contains(QStringLiteral("100% sent!\r\nTransfer time = ")));
        // The time must be two digits for each of hours, minutes and seconds. The path is escaped
        // because a temporary path may hold characters that mean something in a regular
        // expression.
        QVERIFY(QRegularExpression(QStringLiteral("Transfer time = \\d\\d:\\d\\d:\\d\\d for '") +
                                   QRegularExpression::escape(source) + u'\'')
                    .match(t)
                    .hasMatch());
        // A whole disk image is named after the report.
        const QString disk =
            image.size() == 901120 ? QStringLiteral("Disk: not a DOS disk\r\n") : QString();
        // The report ends with the CRC line and a blank line, then the disk line. For sizes other
        // than 901120 the disk string is empty, so the CRC block itself must be last.
        QVERIFY(t.endsWith(QStringLiteral("CRC32: ") + zlibCrc(image) + QStringLiteral("\r\n\r\n") +
                           disk));
        // The repeat question, then everything back as it was.
        const MessageRequest& q = f.prompts.asked.last().request;
        // asked.last() is the final question, the repeat question that the queued No answered.
        QCOMPARE(q.text, QStringLiteral("Send another file?"));
        QCOMPARE(q.title, QStringLiteral("Yes to repeat, No to exit"));
        QVERIFY(w.Send->isEnabled());
        QVERIFY(w.toolButton("Properties")->isEnabled());
        // After a finished send the cancel flag is left set. rangeBeyondTheFile checks the same
        // resting state after a send that never started.
        QVERIFY(f.state.TransferCancel);
        QVERIFY(!w.statusWindow()->isVisible());
        // The hidden status window keeps the title of its last progress: 100 for any data, 0 for
        // an empty image.
        QCOMPARE(w.statusWindow()->windowTitle(),
                 frmCancelSend::progressTitle(image.isEmpty() ? 0 : 100));
    }

  private slots:
    // 901120 bytes is a whole image: the ranges rows give 80 tracks of 11264 bytes, and 80 × 11264
    // = 901120.
    void wholeImage() { sendWhole(testImage(901120)); }
    // Same whole image at a faster line setting, which the SENDING header must then show.
    void wholeImageFast() { sendWhole(testImage(901120, 3), QStringLiteral("115200,n,8,1")); }
    // The end of a send names what is on the disk.
    void sendNamesTheDisk() {
        // The image is built as a disk with a volume name, so the report after the CRC describes
        // its contents instead of "not a DOS disk".
        TransferFixture f;
        const QByteArray image = adfImage(901120, "DOS\0", true, QStringLiteral("Empty"), true);
        const QString source = f.source(QStringLiteral("empty.adf"), image);
        Peer peer(f.peerReceiving(image.size()));
        frmTerminal& w = f.openOn(peer.ptyPath());
        f.prompts.files.push_back({false, source});
        f.prompts.answers.push_back(MsgResult::No);
        QVERIFY(press(w.Send));
        QVERIFY(finishTransfers(w));
        QVERIFY(peer.finish());
        // Only the last 120 characters are printed on failure, which is enough to show the disk
        // line and the CRC line before it.
        QVERIFY2(f.terminal().endsWith(QStringLiteral(
                     "\r\n\r\nDisk: DOS0 (OFS), bootable, volume \"Empty\", 0 files in "
                     "0 folders, 2 of 1758 blocks used, no damage found\r\n")),
                 qPrintable(f.terminal().right(120)));
    }

    // A file dropped on the window is sent without the file dialog; several files, a
    // folder, or a closed port are refused with a message.
    void dropToSend_data() {
        // An empty message column means the drop must start a send; otherwise the single message
        // shown must start with that text.
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("message");
        QTest::newRow("one file") << "one"
                                  << "";
        QTest::newRow("two files") << "two"
                                   << "Drop one file";
        QTest::newRow("a folder") << "folder"
                                  << "Drop one file";
        QTest::newRow("port closed") << "closed"
                                     << "Open the port first";
    }
    void dropToSend() {
        QFETCH(QString, what);
        QFETCH(QString, message);
        TransferFixture f;
        const QByteArray image = testImage(20000, 31);
        const QString source = f.file(QStringLiteral("dropped.adf"));
        writeWholeFile(source, image);
        // The peer is started with explicit arguments instead of peerReceiving so it can be given
        // a timeout. In the refused rows nothing is ever sent to it.
        Peer peer({QStringLiteral("receive"), QString::number(image.size()),
                   f.file(QStringLiteral("got.adf")), QStringLiteral("--timeout"),
                   QStringLiteral("3")});
        frmTerminal& w = f.openOn(peer.ptyPath());
        // openOn leaves the port open, so toggling it once closes it for the "closed" row.
        if (what == u"closed")
            w.portToggle();
        // The two-files row drops the same URL twice. The folder row replaces the list with the
        // fixture's directory, so both refused cases hold exactly the wrong kind of drop.
        QList<QUrl> urls{QUrl::fromLocalFile(source)};
        if (what == u"two")
            urls << QUrl::fromLocalFile(source);
        else if (what == u"folder")
            urls = {QUrl::fromLocalFile(f.dir.path())};
        // A refused drop raises one message, dismissed with Ok. A drop that sends only meets the
        // repeat question, answered No.
        f.prompts.answers.push_back(message.isEmpty() ? MsgResult::No : MsgResult::Ok);
        // dropFiles returns before the send is over, so the sending row polls the terminal with
        // QTRY_VERIFY instead of calling finishTransfers.
        w.dropFiles(urls);
        if (message.isEmpty()) {
            QTRY_VERIFY(f.terminal().contains(QStringLiteral("100% sent!")));
            QVERIFY(peer.finish());
            QCOMPARE(readWholeFile(f.file(QStringLiteral("got.adf"))), image);
            // An empty fileRequests list proves the dropped path was used directly and no file
            // dialog was asked for.
            QVERIFY(f.prompts.fileRequests.isEmpty()); // no file dialog
        } else {
            // Exactly one message is allowed, and only its start is compared, so any detail
            // appended after the fixed wording does not matter.
            QCOMPARE(f.prompts.asked.size(), 1);
            QVERIFY2(f.prompts.asked.first().request.text.startsWith(message),
                     qPrintable(f.prompts.asked.first().request.text));
            // Any work queued by the refusal gets to run before the check that no SENDING line was
            // written.
            QCoreApplication::processEvents();
            QVERIFY(!f.terminal().contains(QStringLiteral("SENDING")));
        }
    }

    void emptyFile() {
        TransferFixture f;
        // No peer: the test holds the master side and can see that nothing at all comes out.
        PtyPair pty;
        frmTerminal& w = f.openOn(pty.slavePath());
        const QString source = f.file(QStringLiteral("empty.adf"));
        writeWholeFile(source, QByteArray());
        f.prompts.files.push_back({false, source});
        f.prompts.answers.push_back(MsgResult::No);
        QVERIFY(press(w.Send));
        QVERIFY(finishTransfers(w));
        QCOMPARE(pty.readAvailable(50), QByteArray());
        // A zero-length file still runs the whole report. The time is 00:00:00 and the CRC-32 of
        // no bytes is 00000000, and the repeat question follows as for any whole-file send.
        QVERIFY2(
            f.terminal().endsWith(QStringLiteral("100% sent!\r\nTransfer time = 00:00:00 for '") +
                                  source + QStringLiteral("'\r\nCRC32: 00000000\r\n\r\n")),
            qPrintable(f.terminal()));
        QCOMPARE(w.statusWindow()->lblSize->text(), QStringLiteral("( 0 Bytes)"));
    }
    // What goes out is what the file holds: a file of the system that says it is empty
    // but gives bytes is refused, whole or as tracks; a file that grows under the send is
    // not reported as sent.
    void fileOfTheSystem_data() {
        QTest::addColumn<bool>("range");
        QTest::newRow("whole file") << false;
        QTest::newRow("track range") << true;
    }
    void fileOfTheSystem() {
        QFETCH(bool, range);
        // On Linux, /proc files report a size of 0 yet give content when read, which is the case
        // under test. Where that does not hold, the test is skipped.
        const QString source = QStringLiteral("/proc/self/status");
        QFile probe(source);
        if (!probe.open(QIODevice::ReadOnly) || probe.size() != 0)
            QSKIP("no /proc here that reads as an empty file with content");
        TransferFixture f;
        PtyPair pty;
        frmTerminal& w = f.openOn(pty.slavePath());
        f.prompts.files.push_back({false, source});
        // Two answers are queued: Ok, for the first message, then No.
        f.prompts.answers = {MsgResult::Ok, MsgResult::No};
        if (range)
            QVERIFY(press(w.Checktrack)); // tick: the track range
        QVERIFY(press(w.Send));
        QVERIFY(finishTransfers(w));
        // Nothing may reach the line, in either row, before the size message is shown.
        QCOMPARE(pty.readAvailable(50), QByteArray());
        QVERIFY2(
            f.prompts.messageTexts().first().contains(QStringLiteral("does not tell its size")),
            qPrintable(f.prompts.messageTexts().join(u'|')));
        QVERIFY2(!f.terminal().contains(QStringLiteral("sent!")), qPrintable(f.terminal()));
        QVERIFY(w.Send->isEnabled());
    }

    void fileThatGrowsUnderTheSend() {
        TransferFixture f;
        const QByteArray image = testImage(901120, 8);
        const QString source = f.source(QStringLiteral("growing.adf"), image);
        Peer peer(f.peerReceiving(image.size()));
        frmTerminal& w = f.openOn(peer.ptyPath());
        f.prompts.files.push_back({false, source});
        f.prompts.answers = {MsgResult::Ok, MsgResult::No};
        // The timer is parented to the status window so it goes with it. Polling every
        // millisecond, it waits until the status window is up, meaning the send is running,
        // appends four bytes once, then stops.
        auto* grow = new QTimer(w.statusWindow());
        QObject::connect(grow, &QTimer::timeout, grow, [&, grow] {
            if (w.statusWindow()->isVisible()) {
                QFile file(source);
                // QVERIFY inside the lambda only returns from the lambda. A failed open is still
                // recorded as a test failure.
                QVERIFY(file.open(QIODevice::Append));
                file.write("more");
                grow->stop();
            }
        });
        grow->start(1);
        QVERIFY(press(w.Send));
        QVERIFY(finishTransfers(w));
        // The growth must be named in the first message, and the transfer must end as cancelled,
        // never as 100% sent.
        QVERIFY2(f.prompts.messageTexts().first().contains(QStringLiteral("grew")),
                 qPrintable(f.prompts.messageTexts().join(u'|')));
        QVERIFY2(f.terminal().contains(QStringLiteral("Transfer cancelled!")),
                 qPrintable(f.terminal()));
        QVERIFY(!f.terminal().contains(QStringLiteral("100% sent!")));
    }

    // 512 × 7 = 3584 bytes is seven whole chunks at 9600 bit/s with no partial chunk at the end,
    // the edge case for the chunk loop's last step.
    void exactMultipleOfChunk() { sendWhole(testImage(512 * 7, 4)); } // 9600 bit/s: 512 a chunk

    void startsWithoutLeadingLineBreak() {
        TransferFixture f;
        PtyPair pty;
        frmTerminal& w = f.openOn(pty.slavePath());
        // "prompt>" is left without a line break, as a remote prompt would be.
        w.AppendToTerminal(QStringLiteral("prompt>"));
        const QString source = f.file(QStringLiteral("small.bin"));
        writeWholeFile(source, "abc");
        f.prompts.files.push_back({false, source});
        f.prompts.answers.push_back(MsgResult::No);
        QVERIFY(press(w.Send));
        QVERIFY(finishTransfers(w));
        QCOMPARE(pty.read(3), QByteArray("abc"));
        // The expected text is "prompt>" and more text on the same line containing ", ", then one
        // CRLF, then SENDING. So the send adds no blank line before its own output when the
        // terminal does not end in a line break.
        QVERIFY(QRegularExpression(QStringLiteral("^prompt>[^\\r\\n]+, [^\\r\\n]+\\r\\nSENDING '"))
                    .match(f.terminal())
                    .hasMatch());
    }

    void cancelInTheMiddle() {
        TransferFixture f;
        PtyPair pty;
        frmTerminal& w = f.openOn(pty.slavePath());
        const QByteArray image = testImage(901120, 5);
        const QString source = f.file(QStringLiteral("disk.adf"));
        writeWholeFile(source, image);
        // Output beyond 512 bytes stays stuck, so the send cannot get far before the cancel
        // predicate fires.
        f.os.stuckOutput = 512; // the line holds the first chunk (flow control)
        f.prompts.files.push_back({false, source});
        f.prompts.answers.push_back(MsgResult::No);
        // Cancel once the first chunk is in the port (the job's first step is queued).
        f.cancelWhen([&] { return w.statusWindow()->isVisible() && f.comm->OutBufferCount() > 0; });
        QVERIFY(press(w.Send));
        QVERIFY(finishTransfers(w));
        const QString t = f.terminal();
        QVERIFY2(t.contains(QStringLiteral("Transfer cancelled!\r\nTransfer time")), qPrintable(t));
        // The checksum covers the chunks handed to the port, whole, from the start: one,
        // or a few more on a loaded machine where the cancel comes later.
        bool coversChunks = false;
        // The loop tries every whole-chunk prefix from 512 bytes up to 64 KiB (512, 1024, … 65536,
        // 128 tries). It passes if the reported CRC matches any of them, so a late cancel still
        // passes as long as only whole chunks were counted.
        for (qsizetype handed = 512; handed <= 64 * 1024 && !coversChunks; handed += 512)
            coversChunks = t.contains(QStringLiteral("CRC32: ") + zlibCrc(image.left(handed)));
        QVERIFY2(coversChunks, qPrintable(t));
        // -1 releases the stuck output, so anything still queued in the port could now reach the
        // line.
        f.os.stuckOutput = -1;
        // The port's output queue must be empty after the cancel, so nothing queued before it can
        // still go out.
        QCOMPARE(f.comm->OutBufferCount(), 0);
        const QByteArray arrived = pty.readAvailable(100);
        // With the queue empty, at most the one held chunk arrives, and it must be the start of
        // the image.
        QVERIFY(arrived.size() <= 512); // nothing after the cancel
        QCOMPARE(arrived, image.left(arrived.size()));
        QVERIFY(w.Send->isEnabled());
    }

    void exitDuringASend() {
        TransferFixture f;
        PtyPair pty;
        frmTerminal& w = f.openOn(pty.slavePath());
        const QString source = f.file(QStringLiteral("disk.adf"));
        writeWholeFile(source, testImage(901120, 12));
        f.os.stuckOutput = 512; // the line holds a whole chunk
        f.prompts.files.push_back({false, source});
        // Ignore answers the "Data cannot be sent" message that the stuck output raises once its
        // deadline passes.
        f.prompts.answers.push_back(MsgResult::Ignore); // "Data cannot be sent"
        // The clock runs 250 ms for every real 5 ms, so the stuck queue meets its deadline.
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            f.clock.advanceMs(250);
            f.state.wake.poke();
        });
        ticker.start(5);
        // Exit is triggered 50 ms after the timers start, while the send is still held up on the
        // line.
        QTimer::singleShot(50, [&] { w.mnuFileExit->trigger(); });
        QVERIFY(press(w.Send));
        QVERIFY(finishTransfers(w));
        ticker.stop();
        // The program's end runs exactly once, with the port closed, even though a send was
        // running.
        QCOMPARE(f.endCalls, 1);
        QVERIFY(!f.comm->PortOpen());
        // The program ends: no report and no repeat question after the exit.
        QCOMPARE(f.prompts.messageTexts(), QStringList{QStringLiteral("Data cannot be sent")});
        QVERIFY(!f.terminal().contains(QStringLiteral("Transfer cancelled!")));
    }

    void fileNotFoundAsksAgain() {
        TransferFixture f;
        PtyPair pty;
        frmTerminal& w = f.openOn(pty.slavePath());
        // The first dialog returns a path that was never written, and the Ok dismisses its "not
        // found!" message.
        f.prompts.files.push_back({false, f.file(QStringLiteral("missing.adf"))});
        f.prompts.answers.push_back(MsgResult::Ok);
        // The send then asks for a file again, and this second, cancelled dialog ends it with no
        // further message.
        f.prompts.files.push_back({true, {}}); // then cancelled: quiet end
        QVERIFY(press(w.Send));
        QVERIFY(finishTransfers(w));
        QCOMPARE(f.prompts.messageTexts(), QStringList{f.file(QStringLiteral("missing.adf")) +
                                                       QStringLiteral(" not found!")});
        // Two file requests show the send asked again after the missing file, and the first
        // request's title is checked for its wording.
        QCOMPARE(f.prompts.fileRequests.size(), 2);
        QCOMPARE(f.prompts.fileRequests[0].title, QStringLiteral("Send ADF File"));
        // An empty terminal shows that neither the missing file nor the cancelled dialog wrote any
        // report.
        QVERIFY(f.terminal().isEmpty());
        QVERIFY(w.Send->isEnabled());
        QVERIFY(w.toolButton("SendFile")->isEnabled());
    }

    void peerVanishes() {
        TransferFixture f;
        const QByteArray image = testImage(901120, 6);
        const QString source = f.file(QStringLiteral("disk.adf"));
        writeWholeFile(source, image);
        // The other end takes 100000 bytes and goes away.
        Peer peer({QStringLiteral("receive"), QStringLiteral("100000"),
                   f.file(QStringLiteral("part.adf"))});
        frmTerminal& w = f.openOn(peer.ptyPath());
        f.prompts.files.push_back({false, source});
        // The first Ok dismisses the failure message. The No answers the repeat question that
        // still follows a failed whole-file send, making two questions in all.
        f.prompts.answers.push_back(MsgResult::Ok); // the failure
        f.prompts.answers.push_back(MsgResult::No); // send another?
        QVERIFY(press(w.Send));
        QVERIFY(finishTransfers(w));
        QVERIFY(peer.finish());
        QCOMPARE(f.prompts.asked.size(), 2);
        const QString failure = f.prompts.asked.first().request.text;
        // Either wording is accepted, since the lost line may be reported as a hang-up or as an
        // error.
        QVERIFY2(failure.contains(QStringLiteral("hung up")) ||
                     failure.contains(QStringLiteral("error")),
                 qPrintable(failure));
        QVERIFY(f.terminal().contains(QStringLiteral("Transfer cancelled!")));
        // The failure closes the port, so Send follows the port and stays off, while Properties
        // stays on so another port can be chosen.
        QVERIFY(!f.comm->PortOpen());
        QVERIFY(!w.Send->isEnabled()); // the port is gone
        QVERIFY(w.toolButton("Properties")->isEnabled());
    }

    void thirdPartyReader() {
        if (QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty())
            QSKIP("socat is not installed");
        TransferFixture f;
        const QString link = f.file(QStringLiteral("socat-pty"));
        const QString out = f.file(QStringLiteral("socat.adf"));
        QProcess socat;
        // socat copies one way, from a raw PTY without echo, whose path appears at link, into a
        // file it creates at out. The program opens that link like any serial device.
        socat.start(QStringLiteral("socat"),
                    {QStringLiteral("-u"), QStringLiteral("PTY,raw,echo=0,link=") + link,
                     QStringLiteral("CREATE:") + out});
        // socat creates the link some time after it starts, so the window is opened only once the
        // link exists, waiting up to five seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(link), 5000);
        const QByteArray image = testImage(901120, 8);
        const QString source = f.file(QStringLiteral("disk.adf"));
        writeWholeFile(source, image);
        frmTerminal& w = f.openOn(link);
        QVERIFY(f.comm->PortOpen());
        f.prompts.files.push_back({false, source});
        f.prompts.answers.push_back(MsgResult::No);
        QVERIFY(press(w.Send));
        QVERIFY(finishTransfers(w));
        // socat writes the file on its own schedule after the send has ended, so the size is
        // polled for up to ten seconds before the contents are compared.
        QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(out).size(), qint64(image.size()), 10000);
        QCOMPARE(readWholeFile(out), image);
        // socat is stopped only after the compare, so it cannot end before it has written the
        // whole image.
        socat.terminate();
        socat.waitForFinished(5000);
        QVERIFY(f.terminal().contains(QStringLiteral("CRC32: ") + zlibCrc(image)));
    }

    void ranges_data() {
        QTest::addColumn<qint64>("fileSize");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<MsgResult>("adfAnswer"); // only asked for a non-standard size
        QTest::addColumn<qint64>("sentFrom");
        QTest::addColumn<qint64>("sentTo");
        QTest::addColumn<QString>("lines"); // expected in the terminal, in order, | separated
        // Tracks 0 to 79 give bytes 0 to 901120, the whole image. With the standard size no
        // question is asked, so adfAnswer is not used.
        QTest::newRow("0-79 is the whole image")
            << qint64(901120) << "0"
            << "79" << MsgResult::Yes << qint64(0) << qint64(901120)
            << "SENDING|from track 0 to 79\r\n|100% sent!";
        // Track n covers bytes n × 11264 up to (n + 1) × 11264. Track 5 is bytes 56320 to 67584.
        QTest::newRow("single track") << qint64(901120) << "5"
                                      << "5" << MsgResult::Yes << qint64(5 * 11264)
                                      << qint64(6 * 11264) << "from track 5 to 5\r\n|100% sent!";
        // Tracks 78 to 85 ask for 8 tracks, but the file ends after track 79. The send warns and
        // stops at the end of the file: bytes 878592 to 901120, 22528 bytes.
        QTest::newRow("78-85 cut at the end")
            << qint64(901120) << "78"
            << "85" << MsgResult::Yes << qint64(78 * 11264) << qint64(901120)
            << "Too many tracks! Sending until end of file.\r\n|SENDING|from track 78 to "
               "85\r\n|100% sent!";
        // An empty start box counts as track 0, so 0 to 0 sends the first 11264 bytes.
        QTest::newRow("empty box is track 0")
            << qint64(901120) << ""
            << "0" << MsgResult::Yes << qint64(0) << qint64(11264) << "from track 0 to 0\r\n";
        // A 30000-byte file is not a standard image, so a question is asked. With Yes, track 1
        // (bytes 11264 to 22528) fits inside the file and is sent.
        QTest::newRow("non-ADF answered Yes")
            << qint64(30000) << "1"
            << "1" << MsgResult::Yes << qint64(11264) << qint64(22528)
            << "from track 1 to 1\r\n|100% sent!";
        // With No, nothing is sent, even though "Too many tracks!" and the SENDING header came
        // first. The report says cancelled, and the CRC of no bytes is 00000000.
        QTest::newRow("non-ADF answered No")
            << qint64(30000) << "1"
            << "5" << MsgResult::No << qint64(0) << qint64(0)
            << "Too many tracks!|SENDING|from track 1 to 5\r\n|Transfer cancelled!|CRC32: 00000000";
    }
    void ranges() {
        QFETCH(qint64, fileSize);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(MsgResult, adfAnswer);
        QFETCH(qint64, sentFrom);
        QFETCH(qint64, sentTo);
        QFETCH(QString, lines);
        TransferFixture f;
        PtyPair pty;
        frmTerminal& w = f.openOn(pty.slavePath());
        const QByteArray image = testImage(fileSize, 9);
        const QString source = f.file(QStringLiteral("image.adf"));
        writeWholeFile(source, image);
        w.Checktrack->setChecked(true);
        w.Starttrack->setText(first);
        w.Endtrack->setText(last);
        f.prompts.files.push_back({false, source});
        // The answer is queued only when the size is non-standard, so any extra question raises
        // f.prompts.unexpected above 0.
        if (fileSize != 901120)
            f.prompts.answers.push_back(adfAnswer);
        // mid() cuts the expected bytes out of the image. For the No row, 0 to 0 gives an empty
        // array.
        const QByteArray expected = image.mid(sentFrom, sentTo - sentFrom);
        QByteArray arrived;
        // The master side is drained every millisecond into arrived, while QTRY_VERIFY spins the
        // event loop that runs the send.
        QTimer reader;
        QObject::connect(&reader, &QTimer::timeout, [&] { arrived += pty.readAvailable(0); });
        reader.start(1);
        w.Send->click(); // ticked: the track range
        // For an empty expected array this holds at once, and the send is then left to
        // finishTransfers.
        QTRY_VERIFY_WITH_TIMEOUT(arrived.size() >= expected.size(), 5000);
        QVERIFY(finishTransfers(w));
        // A last read picks up any bytes beyond the expected count, so the size compare catches a
        // send that went too far.
        arrived += pty.readAvailable(50);
        QCOMPARE(f.prompts.unexpected, 0);
        QCOMPARE(arrived.size(), expected.size());
        QVERIFY(arrived == expected);
        const QString t = f.terminal();
        qsizetype at = 0;
        // Each expected piece is searched for from the end of the previous match, so the pieces
        // must appear in that order.
        for (const QString& line : lines.split(u'|')) {
            const qsizetype found = t.indexOf(line, at);
            QVERIFY2(found >= 0, qPrintable(line + QStringLiteral(" in ") + t));
            at = found + line.size();
        }
        QVERIFY(
            t.endsWith(QStringLiteral("CRC32: ") + zlibCrc(expected) + QStringLiteral("\r\n\r\n")));
        // No repeat question for a range.
        QVERIFY(!f.prompts.messageTexts().contains(QStringLiteral("Send another file?")));
        QVERIFY(w.Send->isEnabled());
        // The start box keeps its text after the send. In the empty-box row it stays empty instead
        // of being rewritten to "0".
        QCOMPARE(w.Starttrack->text(), first);
    }

    void rangeSizeLine() {
        TransferFixture f;
        PtyPair pty;
        frmTerminal& w = f.openOn(pty.slavePath());
        const QString source = f.file(QStringLiteral("image.adf"));
        writeWholeFile(source, testImage(901120, 10));
        w.Checktrack->setChecked(true);
        w.Starttrack->setText(QStringLiteral("78"));
        w.Endtrack->setText(QStringLiteral("85"));
        f.prompts.files.push_back({false, source});
        QString label;
        // The predicate stores the size line on every call and cancels as soon as the status
        // window shows, so label holds what the window showed when the send started.
        f.cancelWhen([&] {
            label = w.statusWindow()->lblSize->text();
            return w.statusWindow()->isVisible();
        });
        // Only one byte may leave, so the send is still running when the predicate first sees the
        // window.
        f.os.stuckOutput = 1;
        w.Send->click();
        QVERIFY(finishTransfers(w));
        // The bytes are 2 tracks × 11264 = 22528, because the file ends at track 79. The track
        // count still shows the 8 tracks asked for, 78 to 85.
        QCOMPARE(label, QStringLiteral("( 22528 Bytes,  8 Tracks)"));
        QCOMPARE(w.statusWindow()->lblOperation->text(),
                 QStringLiteral("Transmitting File - image.adf"));
    }

    // After the send and "Send another file?" answered No, the focus is back on Send:
    // a key typed then does not replace the receive size.
    void focusComesBackAfterASend() {
        TransferFixture f;
        const QByteArray image = testImage(4000, 9);
        const QString source = f.source(QStringLiteral("small.adf"), image);
        Peer peer(f.peerReceiving(image.size()));
        frmTerminal& w = f.openOn(peer.ptyPath());
        // Focus is only given within an active window, so the window is shown and made active
        // before the send.
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        f.prompts.files.push_back({false, source});
        f.prompts.answers.push_back(MsgResult::No); // send another file?
        QVERIFY(press(w.Send));
        QVERIFY(peer.finish());
        QVERIFY(finishTransfers(w));
        QCOMPARE(f.prompts.unexpected, 0);
        QCOMPARE(w.focusWidget(), w.Send); // what has the focus when the window is active
        // The window is activated again, as a user returning to it would, and the focus must come
        // back on Send.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(QApplication::focusWidget(), w.Send);
        // The key goes to Send, so the receive size in Filecombo keeps its "901120 bytes".
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_5);
        QCOMPARE(w.Filecombo->currentText(), QStringLiteral("901120 bytes"));
    }

    // Nothing crosses a running send: each command that writes to the line or changes
    // it is off while the send runs, refuses when reached all the same, and the peer
    // gets exactly the image; the read-outs stay live. Typed keys are not sent.
    void nothingCrossesASend_data() {
        QTest::addColumn<QString>("command");
        // Each row names the object name of a menu or toolbar action that writes to the line or
        // changes it. The lamp, a typed key and the CTS read-out are handled apart.
        for (const char* action :
             {"mnuOpen", "mnuDial", "DialPhoneNumber", "mnuHangUp", "HangUpPhone", "mnuInputLen",
              "mnuRThreshold", "mnuSThreshold", "mnuParRep", "mnuDTREnable"})
            QTest::newRow(action) << action;
        QTest::newRow("port lamp") << "lamp";
        QTest::newRow("typed key") << "key";
        QTest::newRow("CTS read-out stays") << "mnuHCTS";
    }
    void nothingCrossesASend() {
        QFETCH(QString, command);
        TransferFixture f;
        const QByteArray image = testImage(901120, 11);
        const QString source = f.file(QStringLiteral("disk.adf"));
        writeWholeFile(source, image);
        // The test is the slow reader at the other end: the send is midway for as long
        // as it likes, and every byte that came is compared with the image.
        PtyPair pty;
        frmTerminal& w = f.openOn(pty.slavePath());
        w.show();
        // Hang-up actions are enabled as after a call, so that disabling them during the send can
        // be seen.
        w.setHangUpEnabled(true); // as after dialling
        // An action is looked up by object name first, then as a toolbar button. For the lamp and
        // key rows both lookups may come back null.
        QAction* action = w.findChild<QAction*>(command);
        if (!action)
            action = w.toolButton(command);
        f.prompts.files.push_back({false, source});
        // Two Oks for the messages a command may raise while the send runs, then No for the repeat
        // question.
        f.prompts.answers = {MsgResult::Ok, MsgResult::Ok, MsgResult::No};
        QByteArray got;
        bool done = false;
        bool offDuringTheSend = false;
        QTimer reader;
        QObject::connect(&reader, &QTimer::timeout, [&] {
            char buffer[8192];
            // Up to 8192 bytes are taken from the master side per tick, so the send runs as fast
            // as this slow reader allows.
            const ssize_t n = ::read(pty.masterFd(), buffer, sizeof buffer);
            if (n > 0)
                got.append(buffer, n);
            // The command is fired once, after 100000 bytes have come, while the send is surely
            // midway. done keeps later ticks from firing it again.
            if (done || got.size() < 100000)
                return;
            done = true;
            if (command == u"lamp") {
                QTest::mouseClick(w.imgConnected, Qt::LeftButton);
            } else if (command == u"key") {
                QTest::keyClick(w.txtTerm, Qt::Key_X);
                // A key typed during the send is not sent, and the status panel says so.
                QVERIFY(w.panel("Status")->text().contains(QStringLiteral("not sent")));
            } else {
                QVERIFY2(action, qPrintable(command));
                // Whether the action was off is recorded before it is triggered.
                offDuringTheSend = !action->isEnabled();
                action->trigger(); // nothing while it is off
                // Enabling and triggering it again models a path that still reaches the command.
                // Its handler must then refuse on its own.
                action->setEnabled(true);
                action->trigger(); // a path that still reaches it
            }
        });
        reader.start(1);
        QVERIFY(press(w.Send));
        QVERIFY(finishTransfers(w));
        reader.stop();
        // The rest of the image is read with a timeout, and the size compare follows.
        got += pty.read(image.size() - got.size(), 5000);
        QVERIFY(done);
        QCOMPARE(got.size(), image.size());
        QVERIFY(got == image);
        QVERIFY(f.comm->PortOpen());
        const QStringList said = f.prompts.messageTexts();
        // Rows other than the key must have shown this refusal text, taken in English.
        const QString refusal = texts::get(T::NotDuringSend, Language::English);
        // The CTS read-out is not refused. It reports the line state, and its message must start
        // with "CTSHolding".
        if (command == u"mnuHCTS") {
            QVERIFY2(!said.isEmpty() && said.first().startsWith(QStringLiteral("CTSHolding")),
                     qPrintable(said.join(u'|')));
        } else if (command != u"key") {
            QVERIFY2(said.contains(refusal), qPrintable(said.join(u'|')));
            // Where an action exists, it must have been off when the command was fired. The lamp
            // row has no action to check.
            if (action)
                QVERIFY(offDuringTheSend);
        }
        // After the send the commands follow the port again.
        QVERIFY(w.mnuOpen->isEnabled());
        QVERIFY(w.mnuDial->isEnabled());
        QVERIFY(w.mnuDTREnable->isEnabled());
    }

    void statusWindowCancelKeys() {
        ProgramState state;
        frmCancelSend status(state);
        status.show();
        // The flag is reset first so that Esc is seen to set it.
        state.TransferCancel = false;
        QTest::keyClick(&status, Qt::Key_Escape); // Esc is Cancel
        QVERIFY(state.TransferCancel);
        // The key only sets the flag. Hiding the window is left to the transfer that reads it.
        QVERIFY(status.isVisible()); // the transfer hides it, not the key
        // A second Esc and a click on Cancel leave the flag set, not toggled back.
        QTest::keyClick(&status, Qt::Key_Escape);
        QVERIFY(state.TransferCancel);
        status.cmdCancel->click();
        QVERIFY(state.TransferCancel);
        QCOMPARE(status.cmdCancel->text(), QStringLiteral("&Cancel"));
        QCOMPARE(status.lblSize->toolTip(), QStringLiteral("Filesize in bytes"));
    }

    void checkTracks() {
        TransferFixture f;
        PtyPair pty;
        frmTerminal& w = f.openOn(pty.slavePath());
        w.Checktrack->setChecked(true);
        QVERIFY(w.Starttrack->isEnabled() && w.Endtrack->isEnabled());
        w.Starttrack->setText(QStringLiteral("9"));
        w.Endtrack->setText(QStringLiteral("3"));
        // Start 9 after end 3 is refused before any file dialog is asked for, with "Check tracks!"
        // as the whole terminal output.
        w.Send->click();
        QCOMPARE(f.terminal(), QStringLiteral("Check tracks!\r\n"));
        QVERIFY(f.prompts.fileRequests.isEmpty());
        w.Starttrack->setText(QStringLiteral("-4"));
        // A negative start is replaced with "0" as soon as it is set.
        QCOMPARE(w.Starttrack->text(), QStringLiteral("0")); // negative replaced at once
        w.Checktrack->setChecked(false);
        // Unticking disables both boxes but keeps their text.
        QVERIFY(!w.Starttrack->isEnabled() && !w.Endtrack->isEnabled());
        QCOMPARE(w.Endtrack->text(), QStringLiteral("3"));
    }

    // A German user gets the send's own messages in German.
    void germanMessages_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("expected");
        QTest::newRow("range beyond the file")
            << "range"
            << "Nichts zu senden: Track 90 beginnt hinter dem Ende der Datei";
        QTest::newRow("a folder chosen") << "folder"
                                         << " ist keine Datei";
        QTest::newRow("file not found") << "missing"
                                        << " nicht gefunden";
    }
    void germanMessages() {
        QFETCH(QString, what);
        QFETCH(QString, expected);
        TransferFixture f;
        f.set(QStringLiteral("Language"), QStringLiteral("100"));
        PtyPair pty;
        frmTerminal& w = f.openOn(pty.slavePath());
        QString source = f.file(QStringLiteral("image.adf"));
        writeWholeFile(source, testImage(901120, 11));
        if (what == u"folder")
            source = f.dir.path();
        else if (what == u"missing")
            source = f.file(QStringLiteral("missing.adf"));
        // Only the range row is ticked. In the folder and missing rows the boxes are set but not
        // used.
        w.Checktrack->setChecked(what == u"range");
        w.Starttrack->setText(QStringLiteral("90"));
        w.Endtrack->setText(QStringLiteral("95"));
        f.prompts.files.push_back({false, source});
        // A cancelled second dialog ends the rows whose first file is refused and asked for again.
        f.prompts.files.push_back({true, {}});
        QVERIFY(press(w.Send));
        QVERIFY(finishTransfers(w));
        // A message may go to the terminal or to a message box, so both are searched.
        const QString shown = f.terminal() + f.prompts.messageTexts().join(u'|');
        QVERIFY2(shown.contains(expected), qPrintable(shown));
        // In every row nothing may reach the line.
        QCOMPARE(pty.readAvailable(50), QByteArray());
    }

    void rangeBeyondTheFile() {
        TransferFixture f;
        PtyPair pty;
        frmTerminal& w = f.openOn(pty.slavePath());
        const QString source = f.file(QStringLiteral("image.adf"));
        writeWholeFile(source, testImage(901120, 11));
        w.Checktrack->setChecked(true);
        // Track 90 starts at 90 × 11264 = 1013760 bytes, beyond the 901120-byte file, so no byte
        // exists to send.
        w.Starttrack->setText(QStringLiteral("90"));
        w.Endtrack->setText(QStringLiteral("95"));
        f.prompts.files.push_back({false, source});
        QVERIFY(press(w.Send));
        QVERIFY(finishTransfers(w));
        const QString t = f.terminal();
        QVERIFY2(t.contains(
                     QStringLiteral("Nothing to send: track 90 starts beyond the end of the file")),
                 qPrintable(t));
        QVERIFY(!t.contains(QStringLiteral("100% sent!")));
        QCOMPARE(pty.readAvailable(50), QByteArray());
        // A send refused before any byte leaves still ends with the cancel flag set and Send
        // enabled again.
        QVERIFY(f.state.TransferCancel);
        QVERIFY(w.Send->isEnabled());
    }
};

// The test class is declared in this .cpp file, so the moc output for its Q_OBJECT is included
// here.
QTEST_MAIN(TestSend)
#include "tst_send.moc"
