/*
 * Tests the window's receive command end to end. A TransferFixture supplies the window, the
 * settings, scripted prompts and a clock the test advances. Bytes reach the port either from a
 * Peer process or from a PtyPair the test writes to directly. Each test queues file-dialog results
 * and message answers in f.prompts before pressing Receive, and schedules writes or polls with
 * QTimer so they run inside the event loop that press and finishTransfers keep turning. It then
 * checks the target file, the terminal report, the prompts shown and the fixture's state. Cases
 * cover exact and oversized data, cancels, refused sizes, special targets, line errors, a full
 * disk, ending or closing mid-receive, the rate display and desktop notices.
 */
#include "FileSizeLimit.h"
#include "SpecialFiles.h"
#include "TransferFixture.h"
#include "common/QuitSignals.h"
#include "serial/CommEvents.h"
#include "text/Texts.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// Receiving through the real serial component over pseudo-terminals: the file holds
// exactly the stated bytes, and the reported checksum is zlib's.
class TestReceive : public QObject {
    Q_OBJECT

    static QString report(const QString& terminal) {
        // Keeps the terminal text from the first receive header onward, so output before it cannot
        // break the startsWith check. Without a header the whole text comes back, which still
        // gives the failure message something to print.
        const qsizetype at = terminal.indexOf(QStringLiteral("RECEIVING '"));
        return at < 0 ? terminal : terminal.mid(at);
    }

  private slots:
    // A box that stays open during a receive (a question, a log that cannot be written)
    // does not stop the reading: the peer's 2 MB all leave it while the box is open, and
    // the file is exact.
    void readingGoesOnWhileABoxIsOpen() {
        TransferFixture f;
        const QByteArray data = testImage(2 * 1024 * 1024, 31);
        Peer peer({QStringLiteral("send"), f.source(QStringLiteral("big.bin"), data),
                   QStringLiteral("--linger"), QStringLiteral("60000")});
        frmTerminal& w = f.openOn(peer.ptyPath());
        const QString target =
            f.receiveInto(QStringLiteral("big.bin.got"), QString::number(data.size()));
        f.prompts.answers.push_back(MsgResult::No); // receive another?
        bool sentWhileOpen = false;
        // This zero-delay shot fires once the event loop runs during the press or the wait below.
        // box.exec then spins a nested loop, and the receive has to keep reading inside it.
        QTimer::singleShot(0, [&] {
            QMessageBox box(QMessageBox::Information, QStringLiteral("Box"),
                            QStringLiteral("Open during the receive"));
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                // The peer reports its CRC once every byte has left it.
                if (peer.crc().isEmpty() && !peer.finish(1))
                    return;
                sentWhileOpen = true;
                box.accept();
            });
            watch.start(20);
            // After 20 s the box is rejected, so a stalled receive fails on sentWhileOpen instead
            // of hanging the test.
            QTimer::singleShot(20000, &box, &QMessageBox::reject);
            box.exec();
        });
        QVERIFY(press(w.Receive));
        QVERIFY(finishTransfers(w));
        QVERIFY(sentWhileOpen);
        QCOMPARE(f.prompts.unexpected, 0);
        QCOMPARE(peer.crc(), zlibCrc(data));
        QVERIFY(readWholeFile(target) == data);
    }

    // A peer sends the image in five pieces and lingers for 3 s. The checks cover the file, the
    // whole report from header to trailer, the status window and the save dialog.
    void wholeImageInUnevenPieces() {
        TransferFixture f;
        const QByteArray image = testImage(901120, 21);
        const QString source = f.file(QStringLiteral("amiga.adf"));
        writeWholeFile(source, image);
        Peer peer({QStringLiteral("send"), source, QStringLiteral("--pieces"), QStringLiteral("5"),
                   QStringLiteral("--linger"), QStringLiteral("3000")});
        // An empty path means the peer has no pseudo-terminal to open, so the test stops here.
        QVERIFY(!peer.ptyPath().isEmpty());
        frmTerminal& w = f.openOn(peer.ptyPath());
        const QString target = f.file(QStringLiteral("disk1.adf"));
        f.prompts.files.push_back({false, target});
        f.prompts.answers.push_back(MsgResult::No); // receive another?
        QVERIFY(press(w.Receive));
        QVERIFY(finishTransfers(w));
        QVERIFY(peer.finish());
        QCOMPARE(f.prompts.unexpected, 0);
        QCOMPARE(readWholeFile(target), image);
        const QString r = report(f.terminal());
        // The header names the full target path and the fixture's default line settings.
        QVERIFY2(r.startsWith(QStringLiteral("RECEIVING '") + target +
                              QStringLiteral("' at 9600,n,8,1 None\r\n")),
                 qPrintable(r));
        QVERIFY(r.contains(QStringLiteral("100% received! (901120 Bytes)\r\nTransfer time = ")));
        // The report ends with the CRC line, a disk line and a blank line, in that order.
        QVERIFY(r.endsWith(QStringLiteral("'\r\nCRC32: ") + zlibCrc(image) +
                           QStringLiteral("\r\nDisk: not a DOS disk\r\n\r\n")));
        QCOMPARE(peer.crc(), zlibCrc(image));
        QCOMPARE(w.statusWindow()->lblSize->text(), QStringLiteral("( 901120 Bytes)"));
        QCOMPARE(w.statusWindow()->lblOperation->text(),
                 QStringLiteral("Receive File - disk1.adf"));
        // The title must match what progressTitle gives for 100 percent.
        QCOMPARE(w.statusWindow()->windowTitle(), frmCancelSend::progressTitle(100));
        const FileRequest& dialog = f.prompts.fileRequests.first();
        QVERIFY(dialog.save);
        QCOMPARE(dialog.title, QStringLiteral("Receive File"));
        QCOMPARE(dialog.nameFilters.size(), 3);
        QCOMPARE(f.prompts.asked.last().request.text, QStringLiteral("Receive another file?"));
        // Afterwards the busy flag is cleared, the cancel flag is left set, and no input waits in
        // the port.
        QVERIFY(!f.state.ReceiveBusy);
        QVERIFY(f.state.TransferCancel);
        QCOMPARE(f.comm->InputLen(), 0);
        // Both Receive and the Properties tool button are enabled again once the receive is over.
        QVERIFY(w.Receive->isEnabled());
        QVERIFY(w.toolButton("Properties")->isEnabled());
    }

    void smallFileInOneRead() {
        TransferFixture f;
        PtyPair pty;
        frmTerminal& w = f.openOn(pty.slavePath());
        const QString target = f.receiveInto(QStringLiteral("small.bin"), QStringLiteral("700"));
        f.prompts.answers.push_back(MsgResult::No);
        const QByteArray data = testImage(700, 22);
        // -1 marks a value not yet sampled; the sample taken at 150 ms must be 0.
        int progressAfter699 = -1;
        // 699 bytes arrive first: nothing is read until all 700 wait.
        QTimer::singleShot(20, [&] { pty.write(data.left(699)); });
        // 130 ms after the 699 bytes, the bar is sampled before the last byte is written.
        QTimer::singleShot(150, [&] {
            progressAfter699 = w.statusWindow()->prgTransfer->value();
            pty.write(data.mid(699));
        });
        QVERIFY(press(w.Receive));
        QVERIFY(finishTransfers(w));
        QCOMPARE(progressAfter699, 0); // no read yet after 699 bytes
        QCOMPARE(readWholeFile(target), data);
        QVERIFY(f.terminal().contains(QStringLiteral("100% received! (700 Bytes)")));
    }

    void moreThanStated() {
        TransferFixture f;
        PtyPair pty;
        frmTerminal& w = f.openOn(pty.slavePath());
        // The size text has a trailing word after the number, and the receive still stops at 1000
        // bytes, as the file check below shows.
        const QString target =
            f.receiveInto(QStringLiteral("extra.bin"), QStringLiteral("1000 bytes"));
        f.prompts.answers.push_back(MsgResult::Ok); // the leftover warning
        f.prompts.answers.push_back(MsgResult::No);
        // 1100 bytes against a stated 1000 leaves 100 bytes over, which is the count the warning
        // names.
        const QByteArray data = testImage(1100, 23);
        QTimer::singleShot(20, [&] { pty.write(data); });
        QVERIFY(press(w.Receive));
        QVERIFY(finishTransfers(w));
        QCOMPARE(readWholeFile(target), data.left(1000));
        const MessageRequest& warning = f.prompts.asked.first().request;
        QCOMPARE(warning.text,
                 QStringLiteral("There is still data in the buffer (at least 100 "
                                "bytes)!\r\nIt is recommended to receive the file again."));
        QCOMPARE(warning.title, QStringLiteral("Warning!"));
        QString hex;
        // Each leftover byte becomes two uppercase hex digits and a space, matching the report's
        // HEX line. For example, byte 0x0a gives "0A ".
        for (char c : data.mid(1000))
            hex += QStringLiteral("%1 ").arg(quint8(c), 2, 16, QChar(u'0')).toUpper();
        QVERIFY2(f.terminal().endsWith(QStringLiteral("CRC32: ") + zlibCrc(data.left(1000)) +
                                       QStringLiteral("\r\nHEX: ") + hex +
                                       QStringLiteral("\r\n\r\n")),
                 qPrintable(f.terminal()));
        QCOMPARE(f.comm->InBufferCount(), 0); // consumed by the HEX line
    }

    void untilCancelled() {
        TransferFixture f;
        PtyPair pty;
        frmTerminal& w = f.openOn(pty.slavePath());
        // In the until-cancelled mode there is no size to stop on, so the receive runs until
        // cancelled.
        const QString target =
            f.receiveInto(QStringLiteral("stream.bin"), QStringLiteral("until cancelled"));
        f.prompts.answers.push_back(MsgResult::No);
        const QByteArray data = testImage(5000, 24);
        QList<int> bar;
        QObject::connect(w.statusWindow()->prgTransfer, &QProgressBar::valueChanged,
                         [&](int v) { bar << v; });
        // The 5000 bytes come in two writes 100 ms apart: 3000, then 2000.
        QTimer::singleShot(20, [&] { pty.write(data.left(3000)); });
        QTimer::singleShot(120, [&] { pty.write(data.mid(3000)); });
        // The cancel fires only once all 5000 bytes are in the file, so the report's count and CRC
        // cover the whole data.
        f.cancelWhen([&] { return QFileInfo(target).size() == data.size(); });
        QVERIFY(press(w.Receive));
        QVERIFY(finishTransfers(w));
        QCOMPARE(readWholeFile(target), data);
        QCOMPARE(w.Filecombo->currentText(), QStringLiteral("until cancelled"));
        QCOMPARE(w.statusWindow()->lblSize->text(), QStringLiteral("until cancelled"));
        QVERIFY(
            f.terminal().contains(QStringLiteral("Transfer cancelled! (5000 Bytes received)\r\n")));
        QVERIFY(f.terminal().contains(QStringLiteral("CRC32: ") + zlibCrc(data)));
        QVERIFY(!bar.isEmpty());
        // Any value may follow a 0, so 0, 6, 8, 0, 2 passes while 6, 7 fails.
        for (int i = 1; i < bar.size(); ++i) // the bar cycles in steps of 2
            QVERIFY(bar[i] == 0 || bar[i] == bar[i - 1] + 2 || bar[i - 1] == 0);
    }

    // Cancelled before the first byte: the folder is as it was, with no empty new file,
    // and a file the user agreed to replace keeps its content.
    void cancelBeforeAnyByte_data() {
        QTest::addColumn<QByteArray>("existing"); // empty: a new file
        QTest::newRow("new file") << QByteArray();
        QTest::newRow("file to replace") << QByteArray("precious old image");
    }
    void cancelBeforeAnyByte() {
        QFETCH(QByteArray, existing);
        TransferFixture f;
        PtyPair pty;
        frmTerminal& w = f.openOn(pty.slavePath());
        const QString target = f.file(QStringLiteral("none.adf"));
        // In the replace row the Yes is queued first, because the replace question comes before
        // the final one.
        if (!existing.isEmpty()) {
            writeWholeFile(target, existing);
            f.prompts.answers.push_back(MsgResult::Yes); // replace it
        }
        // The listing is taken after the old file is written and includes hidden entries, so a
        // partial or temporary file left behind would change it.
        const QStringList before = QDir(f.dir.path()).entryList(QDir::AllEntries | QDir::Hidden);
        f.prompts.files.push_back({false, target});
        f.prompts.answers.push_back(MsgResult::No);
        // The cancel fires as soon as the status window shows, and nothing is ever written to the
        // pty.
        f.cancelWhen([&] { return w.statusWindow()->isVisible(); });
        QVERIFY(press(w.Receive));
        QVERIFY(finishTransfers(w));
        QCOMPARE(f.prompts.unexpected, 0);
        // The target may exist only in the replace row, and there it must hold the old bytes.
        QCOMPARE(QFileInfo::exists(target), !existing.isEmpty());
        if (!existing.isEmpty())
            QCOMPARE(readWholeFile(target), existing);
        QCOMPARE(QDir(f.dir.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
        QVERIFY2(f.terminal().contains(QStringLiteral("Transfer cancelled! (0 Bytes received)\r\n"
                                                      "Transfer time = 00:00:00 for '")),
                 qPrintable(f.terminal()));
        // zlib's CRC32 of no data is 0, which prints as eight zeros.
        QVERIFY(f.terminal().contains(QStringLiteral("CRC32: 00000000")));
    }

    // A refused size ends the command after its message: no dialog, nothing created or
    // replaced, no report.
    void refusedSize_data() {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("message");
        QTest::newRow("negative") << "-5"
                                  << "Enter a positive file size!\r\n";
        // 123456789012 is above 2147483647, the largest signed 32-bit value, which the message
        // names.
        QTest::newRow("beyond 32 bits")
            << "123456789012"
            << "The file size is too large (at most 2147483647 bytes)!\r\n";
    }
    void refusedSize() {
        QFETCH(QString, size);
        QFETCH(QString, message);
        TransferFixture f;
        PtyPair pty;
        frmTerminal& w = f.openOn(pty.slavePath());
        const QString existing = f.file(QStringLiteral("keep.adf"));
        writeWholeFile(existing, "precious");
        w.Filecombo->setEditText(size);
        // A dialog result and a Yes are queued anyway; the empty fileRequests and asked lists
        // below show neither was used.
        f.prompts.files.push_back({false, existing});
        f.prompts.answers.push_back(MsgResult::Yes);
        QVERIFY(press(w.Receive));
        QVERIFY(finishTransfers(w));
        QCOMPARE(f.terminal(), message);
        // After a refusal the size box reads "Try again".
        QCOMPARE(w.Filecombo->currentText(), QStringLiteral("Try again"));
        QVERIFY(f.prompts.fileRequests.isEmpty());
        QVERIFY(f.prompts.asked.isEmpty());
        QCOMPARE(readWholeFile(existing), QByteArray("precious"));
        QVERIFY(w.Receive->isEnabled());
    }

    void fileCannotBeCreated() {
        TransferFixture f;
        PtyPair pty;
        frmTerminal& w = f.openOn(pty.slavePath());
        // The folder does not exist, so creating the file fails before any byte is read.
        const QString target = f.receiveInto(QStringLiteral("no-such-folder/disk.adf"),
                                             QStringLiteral("901120 bytes"));
        f.prompts.answers.push_back(MsgResult::Ok); // the failure
        f.prompts.answers.push_back(MsgResult::No);
        QVERIFY(press(w.Receive));
        QVERIFY(finishTransfers(w));
        QCOMPARE(f.prompts.unexpected, 0);
        QVERIFY2(f.prompts.asked.first().request.text.startsWith(QStringLiteral("Cannot create ")),
                 qPrintable(f.prompts.asked.first().request.text));
        // The message is the whole story: no report of a receive that never began.
        QCOMPARE(f.terminal(), QString());
        QVERIFY(!f.state.ReceiveBusy);
        QVERIFY(w.Receive->isEnabled());
        QVERIFY(!QFileInfo::exists(target));
    }

    // Only a regular file is replaced; anything else of that name stays as it is.
    void targetThatIsNotARegularFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("folder") << "folder";
        QTest::newRow("socket") << "socket";
        QTest::newRow("link to a device") << "device link";
        QTest::newRow("broken link") << "broken link";
    }
    void targetThatIsNotARegularFile() {
        QFETCH(QString, kind);
        TransferFixture f;
        PtyPair pty;
        frmTerminal& w = f.openOn(pty.slavePath());
        const QString target = f.file(QStringLiteral("target"));
        // special.ok() shows the entry was made before the run; special.unchanged() after the run
        // shows it was left alone.
        const SpecialFile special(kind, target);
        QVERIFY(special.ok());
        f.prompts.files.push_back({false, target});
        // Answers are queued freely, so a replace question asked by mistake would be answered Yes
        // and the write tried. An asked count of 1 shows that only the refusal appeared.
        f.prompts.answers = {MsgResult::Yes, MsgResult::Yes, MsgResult::Ok};
        QVERIFY(press(w.Receive));
        QVERIFY(finishTransfers(w));
        QCOMPARE(f.prompts.asked.size(), 1);
        QVERIFY2(
            f.prompts.asked.first().request.text.contains(QStringLiteral("is not a regular file")),
            qPrintable(f.prompts.asked.first().request.text));
        QVERIFY(special.unchanged());
        QCOMPARE(f.terminal(), QString());
        QVERIFY(w.Receive->isEnabled());
    }

    void linkToARegularFileIsFollowed() {
        TransferFixture f;
        PtyPair pty;
        frmTerminal& w = f.openOn(pty.slavePath());
        const QString real = f.file(QStringLiteral("real.adf"));
        // The old text is longer than the 8 new bytes, so if the file were not truncated, a tail
        // would remain after "12345678".
        writeWholeFile(real, "old contents, longer than the new");
        const QString link = f.receiveInto(QStringLiteral("link.adf"), QStringLiteral("8"));
        // The link is made at the path receiveInto chose, after the dialog result is queued but
        // before Receive runs.
        QVERIFY(QFile::link(real, link));
        // Yes replaces the file through the link, and No ends the command.
        f.prompts.answers = {MsgResult::Yes, MsgResult::No};
        QTimer::singleShot(20, [&] { pty.write("12345678"); });
        QVERIFY(press(w.Receive));
        QVERIFY(finishTransfers(w));
        // The link stays a link, and the new bytes land in the file it points to.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readWholeFile(real), QByteArray("12345678"));
        QVERIFY(f.terminal().contains(QStringLiteral("100% received! (8 Bytes)")));
    }

    // A large leftover is shown in part, so the report stays in the terminal.
    void largeLeftoverIsCut() {
        TransferFixture f;
        PtyPair pty;
        frmTerminal& w = f.openOn(pty.slavePath());
        f.receiveInto(QStringLiteral("small.bin"), QStringLiteral("8"));
        f.prompts.answers = {MsgResult::Ok, MsgResult::No};
        // 8 bytes fill the file, and 3000 'A' bytes are left over.
        QTimer::singleShot(20, [&] { pty.write("12345678" + QByteArray(3000, 'A')); });
        QVERIFY(press(w.Receive));
        QVERIFY(finishTransfers(w));
        const QString t = f.terminal();
        QVERIFY(t.contains(QStringLiteral("100% received! (8 Bytes)")));
        // Only the first 1024 leftover bytes are shown, each as "41 " since 'A' is 0x41, followed
        // by an ellipsis and the total count.
        QVERIFY2(t.contains(QStringLiteral("HEX: ") + QStringLiteral("41 ").repeated(1024) +
                            QStringLiteral("\u2026 (3000 bytes in all)\r\n\r\n")),
                 qPrintable(t.right(200)));
        QVERIFY(t.contains(QStringLiteral("CRC32: ")));
        // The port is empty afterwards, so the part not shown was still taken out of the buffer.
        QCOMPARE(f.comm->InBufferCount(), 0);
    }

    void replaceQuestion_data() {
        QTest::addColumn<QList<MsgResult>>("answers");
        QTest::addColumn<int>("dialogs");
        QTest::addColumn<bool>("replaced");
        // Yes replaces at once with one dialog. No or Cancel brings the dialog back a second time,
        // and the second dialog result ends the command.
        QTest::newRow("yes") << QList<MsgResult>{MsgResult::Yes} << 1 << true;
        QTest::newRow("no, then cancel") << QList<MsgResult>{MsgResult::No} << 2 << false;
        QTest::newRow("cancel, then cancel") << QList<MsgResult>{MsgResult::Cancel} << 2 << false;
    }
    void replaceQuestion() {
        QFETCH(QList<MsgResult>, answers);
        QFETCH(int, dialogs);
        QFETCH(bool, replaced);
        TransferFixture f;
        PtyPair pty;
        frmTerminal& w = f.openOn(pty.slavePath());
        // Size 10 against an old file of 5000 bytes, so a replaced file shrinks to exactly the 10
        // new bytes.
        w.Filecombo->setEditText(QStringLiteral("10"));
        const QString target = f.file(QStringLiteral("old.adf"));
        writeWholeFile(target, QByteArray(5000, 'o'));
        f.prompts.files.push_back({false, target});
        for (MsgResult a : answers)
            f.prompts.answers.push_back(a);
        if (replaced) {
            f.prompts.answers.push_back(MsgResult::No);
            QTimer::singleShot(20, [&] { pty.write("0123456789"); });
        } else {
            // The second dialog result, true with no path, is what the row names call a cancel;
            // nothing is then written.
            f.prompts.files.push_back({true, {}});
        }
        QVERIFY(press(w.Receive));
        QVERIFY(finishTransfers(w));
        QCOMPARE(f.prompts.unexpected, 0);
        QCOMPARE(f.prompts.fileRequests.size(), dialogs);
        QCOMPARE(f.prompts.asked.first().request.text,
                 QStringLiteral("Replace existing file - old.adf?"));
        QCOMPARE(readWholeFile(target),
                 replaced ? QByteArray("0123456789") : QByteArray(5000, 'o'));
        QVERIFY(w.Receive->isEnabled());
    }

    void repeatKeepsTheFirstSize() {
        TransferFixture f;
        PtyPair pty;
        frmTerminal& w = f.openOn(pty.slavePath());
        // The first file's size is 4.
        w.Filecombo->setEditText(QStringLiteral("4"));
        f.prompts.files.push_back({false, f.file(QStringLiteral("a.bin"))});
        f.prompts.files.push_back({false, f.file(QStringLiteral("b.bin"))});
        f.prompts.answers.push_back(MsgResult::Yes);
        f.prompts.answers.push_back(MsgResult::No);
        // This runs when a message is shown, here the question after the first file. It changes
        // the size to 2 and sends four more bytes. The second file still gets all four, so the
        // repeat keeps the first size.
        f.prompts.onMessage = [&](const MessageRequest&) {
            w.Filecombo->setEditText(QStringLiteral("2"));
            pty.write("wxyz");
        };
        QTimer::singleShot(20, [&] { pty.write("abcd"); });
        QVERIFY(press(w.Receive));
        QVERIFY(finishTransfers(w));
        QCOMPARE(readWholeFile(f.file(QStringLiteral("a.bin"))), QByteArray("abcd"));
        QCOMPARE(readWholeFile(f.file(QStringLiteral("b.bin"))), QByteArray("wxyz"));
    }

    void overrunWarning() {
        TransferFixture f;
        PtyPair pty;
        frmTerminal& w = f.openOn(pty.slavePath());
        w.Filecombo->setEditText(QStringLiteral("8"));
        f.prompts.files.push_back({false, f.file(QStringLiteral("lost.bin"))});
        f.prompts.answers.push_back(MsgResult::Ok);
        f.prompts.answers.push_back(MsgResult::No);
        QTimer::singleShot(20, [&] {
            pty.write("1234");
            // The overrun counter is raised and the line state polled between the two halves, so
            // the error is seen in the middle of the file.
            ++f.os.counters->overrun;
            f.comm->pollLineState();
            pty.write("5678");
        });
        QVERIFY(press(w.Receive));
        QVERIFY(finishTransfers(w));
        // The overrun is only reported; every byte written still reaches the file.
        QCOMPARE(readWholeFile(f.file(QStringLiteral("lost.bin"))), QByteArray("12345678"));
        QCOMPARE(
            f.prompts.asked.first().request.text,
            QStringLiteral("There was a transmission error!\r\nIt is recommended to receive the "
                           "file again."));
        QVERIFY(f.terminal().contains(QStringLiteral("DATA LOST! - Overrun Error\r\n")));
        // The data-lost flag is cleared once the error has been reported.
        QVERIFY(!f.state.DataLost);
    }

    void diskFull() {
        TransferFixture f;
        PtyPair pty;
        frmTerminal& w = f.openOn(pty.slavePath());
        const QString target = f.receiveInto(QStringLiteral("full.bin"), QStringLiteral("20000"));
        f.prompts.answers.push_back(MsgResult::Ok); // the write failure
        f.prompts.answers.push_back(MsgResult::Ok); // the rest still waiting in the port
        f.prompts.answers.push_back(MsgResult::No);
        // The file may grow to 5000 bytes only, as on a disk that fills up. The program's
        // own signal set-up keeps the size limit from ending the process.
        std::signal(SIGXFSZ, SIG_DFL);
        QuitSignals signalSetUp;
        // Writes past 5000 bytes fail while this limit is in force.
        FileSizeLimit limit(5000);
        const QByteArray data = testImage(20000, 25);
        QTimer::singleShot(20, [&] { pty.write(data); });
        QVERIFY(press(w.Receive));
        QVERIFY(finishTransfers(w));
        // The limit is lifted as soon as the receive is over, before the file is read back.
        limit.lift();
        QCOMPARE(f.prompts.unexpected, 0);
        QVERIFY2(f.prompts.asked.first().request.text.startsWith(QStringLiteral("Cannot write ")),
                 qPrintable(f.prompts.asked.first().request.text));
        const QByteArray kept = readWholeFile(target);
        // How many bytes were written before the limit hit is not fixed. The kept bytes must be a
        // prefix of the data, and at most 5000.
        QCOMPARE(kept, data.left(kept.size()));
        QVERIFY(kept.size() <= 5000);
        const QString r = f.terminal();
        // The cancelled report counts exactly the bytes kept, and its CRC is the CRC of those
        // bytes.
        QVERIFY2(
            r.contains(QStringLiteral("Transfer cancelled! (%1 Bytes received)").arg(kept.size())),
            qPrintable(r));
        QVERIFY(r.contains(QStringLiteral("CRC32: ") + zlibCrc(kept)));
    }

    // Exit, or a signal that ends the program, during a receive: every byte taken and
    // every byte still waiting in the port is in the file, the log is closed, nothing
    // is asked.
    void endDuringAReceive_data() {
        QTest::addColumn<int>("signal"); // 0: the Exit command
        QTest::newRow("Exit") << 0;
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void endDuringAReceive() {
        QFETCH(int, signal);
        TransferFixture f;
        PtyPair pty;
        frmTerminal& w = f.openOn(pty.slavePath());
        QuitSignals quitSignals;
        // Raised signals reach the window through quitRequested and quitOnSignal.
        QObject::connect(&quitSignals, &QuitSignals::quitRequested, &w, &frmTerminal::quitOnSignal);
        const QString log = f.file(QStringLiteral("session.log"));
        f.prompts.files.push_back({false, log});
        // The log is opened through the queued dialog path before the receive, so its closing and
        // its receive header can be checked.
        w.mnuOpenLog_Click();
        const QString target = f.receiveInto(QStringLiteral("half.adf"), QStringLiteral("901120"));
        const QByteArray first(3000, 'x');
        const QByteArray waiting(300, 'y'); // fewer than a read waits for: stays in the port
        QTimer::singleShot(20, [&] { pty.write(first); });
        QTimer poll;
        bool sentRest = false;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // First step: once the 3000 bytes are in the file, send the 300 that should stay
            // waiting in the port.
            if (!sentRest && QFileInfo(target).size() == first.size()) {
                pty.write(waiting);
                sentRest = true;
            } else if (sentRest && f.comm->PortOpen() && f.comm->InBufferCount() == 300) {
                poll.stop();
                if (signal == 0)
                    w.mnuFileExit->trigger();
                else
                    ::raise(signal);
            }
        });
        poll.start(5);
        QVERIFY(press(w.Receive));
        QVERIFY(finishTransfers(w));
        // QTRY_COMPARE keeps the event loop running until the end handling has been called once.
        QTRY_COMPARE(f.endCalls, 1);
        QCOMPARE(f.prompts.unexpected, 0);
        QVERIFY(f.prompts.asked.isEmpty());
        // 3000 read plus 300 taken from the port at the end gives 3300 bytes.
        QCOMPARE(readWholeFile(target), first + waiting);
        QVERIFY(!w.logOpen());
        QVERIFY(readWholeFile(log).contains("RECEIVING '"));
        QVERIFY(!f.comm->PortOpen());
    }

    // Closing the port during a receive (Hang Up, the port toggle) takes what the port
    // holds into the file first; every message is in the chosen language.
    void closeDuringAReceive_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("Hang Up") << "hang up";
        QTest::newRow("port toggle") << "toggle";
    }
    void closeDuringAReceive() {
        QFETCH(QString, command);
        TransferFixture f;
        // The language setting is changed from its default; the checks below expect German
        // messages and no English ones.
        f.set(QStringLiteral("Language"), QStringLiteral("100"));
        PtyPair pty;
        frmTerminal& w = f.openOn(pty.slavePath());
        const QString target = f.receiveInto(QStringLiteral("half.adf"), QStringLiteral("901120"));
        // One Ok is queued for each message the close may show.
        f.prompts.answers = {MsgResult::Ok, MsgResult::Ok, MsgResult::Ok};
        const QByteArray first(3000, 'x');
        QTimer::singleShot(20, [&] { pty.write(first); });
        QTimer poll;
        bool sentRest = false;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!sentRest && QFileInfo(target).size() == first.size()) {
                pty.write("abc"); // fewer than a read waits for: stays in the port
                sentRest = true;
            } else if (sentRest && f.comm->PortOpen() && f.comm->InBufferCount() == 3) {
                poll.stop();
                if (command == u"toggle") {
                    w.mnuOpen->trigger();
                } else {
                    // Hang Up is enabled first, because the action is triggered directly and not
                    // through the window.
                    w.setHangUpEnabled(true);
                    w.mnuHangUp->trigger();
                }
            }
        });
        poll.start(5);
        QVERIFY(press(w.Receive));
        QVERIFY(finishTransfers(w));
        QCOMPARE(readWholeFile(target), first + "abc");
        QVERIFY(!f.comm->PortOpen());
        const QStringList said = f.prompts.messageTexts();
        QVERIFY(!said.isEmpty());
        for (const QString& text : said) {
            // No message may contain the English text of either port message.
            for (T english : {T::PortNotOpen, T::PortWasClosed})
                QVERIFY2(!text.contains(texts::get(english, Language::English)), qPrintable(text));
        }
        QCOMPARE(said.first(), texts::get(T::PortWasClosed, Language::German));
        // 3000 bytes read plus the 3 drained from the port gives the 3003 in the report.
        QVERIFY2(f.terminal().contains(QStringLiteral("(3003 Bytes ")), qPrintable(f.terminal()));
    }

    void quitSignalSetUp() {
        // SIGXFSZ is reset to its default, so the check below proves that QuitSignals sets it to
        // ignore.
        std::signal(SIGXFSZ, SIG_DFL);
        QuitSignals quitSignals;
        struct sigaction current {};
        sigaction(SIGXFSZ, nullptr, &current);
        QVERIFY(current.sa_handler == SIG_IGN);
        // Each quit signal must have a real handler, neither the default nor ignore.
        for (int s : {SIGTERM, SIGINT, SIGHUP}) {
            sigaction(s, nullptr, &current);
            QVERIFY(current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN);
        }
        // A second signal ends the process at once (tried in a child process).
        const pid_t child = fork();
        // Only the child process raises the signals, so the test process keeps its handlers.
        if (child == 0) {
            ::raise(SIGTERM);
            ::raise(SIGTERM);
            _exit(0); // not reached when the second signal ends the process
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        // WIFEXITED with status 128 plus SIGTERM shows the second signal ended the child through
        // an exit, not by killing it.
        QCOMPARE(WEXITSTATUS(status), 128 + SIGTERM);
    }

    // The status window's rate matches the peer's real rate, and the time left follows.
    // The rate and the time left, on the fake clock: 2500 bytes every 50 ms of it,
    // 50000 bytes a second.
    void rateAndTimeLeft() {
        TransferFixture f;
        PtyPair pty;
        frmTerminal& w = f.openOn(pty.slavePath());
        const QString target = f.receiveInto(QStringLiteral("got.bin"), QStringLiteral("150000"));
        f.prompts.answers.push_back(MsgResult::No);
        const QByteArray image = testImage(150000, 27);
        // One block every 50 ms of clock time is 2500 / 0.05 = 50000 bytes a second.
        constexpr qsizetype kBlock = 2500;
        QString seen;
        qsizetype written = 0;
        // Each block waits for the last one to be in the file, and comes at least the
        // poll's interval after it, so every arrival is shown.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // The next block waits until the window is showing and the file holds everything
            // written so far.
            if (!w.statusWindow()->isVisible() || QFileInfo(target).size() != written)
                return;
            // The label is read when 100000 bytes are in and 50000 remain.
            if (written == 100000)
                seen = w.statusWindow()->lblRate->text();
            if (written == image.size())
                return;
            // The clock moves before each block, so every read sees exactly 50 ms more.
            f.clock.advanceMs(50);
            pty.write(image.mid(written, kBlock));
            written += kBlock;
        });
        poll.start(100);
        QVERIFY(press(w.Receive));
        QVERIFY(finishTransfers(w));
        QCOMPARE(readWholeFile(target), image);
        // 100000 / 1024 = 97.66 is shown as 98 KB, 150000 / 1024 = 146.48 as 146 KB, and 50000
        // bytes left at 50000 B/s as 0:01.
        QCOMPARE(seen, QStringLiteral("98 KB of 146 KB \u00b7 50,000 B/s \u00b7 0:01 left"));
    }

    // A transfer of more than ten seconds that ends while the window is not active is
    // told to the desktop; a short one is not.
    void doneWhileAway_data() {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("told");
        // 11 seconds is past the ten-second bound and 10 is not, so the two rows sit on either
        // side of it.
        QTest::newRow("long") << 11 << true;
        QTest::newRow("short") << 10 << false;
    }
    void doneWhileAway() {
        QFETCH(int, seconds);
        QFETCH(bool, told);
        TransferFixture f;
        PtyPair pty;
        frmTerminal& w = f.openOn(pty.slavePath());
        const QString target = f.receiveInto(QStringLiteral("away.bin"), QStringLiteral("1000"));
        f.prompts.answers.push_back(MsgResult::No);
        // The transfer's time runs from its first read: the clock moves once the first
        // bytes are in the file.
        int step = 0;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (step == 0 && w.statusWindow()->isVisible()) {
                pty.write(QByteArray(600, 'a'));
                step = 1;
            } else if (step == 1 && QFileInfo(target).size() == 600) {
                // The clock jumps by the row's seconds between the halves, so the transfer time
                // equals that value.
                f.clock.advanceMs(seconds * 1000);
                pty.write(QByteArray(400, 'b'));
                step = 2;
            }
        });
        poll.start(10);
        QVERIFY(press(w.Receive));
        QVERIFY(finishTransfers(w));
        // The window must not be active, or the notice would not be due.
        QVERIFY(!w.isActiveWindow());
        QCOMPARE(f.desktopNotices.size(), told ? 1 : 0);
        if (told)
            QCOMPARE(f.desktopNotices.first(),
                     QStringLiteral("Trackferry: the transfer has ended|100% "
                                    "received! (1000 Bytes)"));
    }

    void peerVanishes() {
        TransferFixture f;
        const QByteArray image = testImage(901120, 26);
        const QString source = f.file(QStringLiteral("amiga.adf"));
        writeWholeFile(source, image);
        // The peer hangs up after 300000 bytes, partway through the image.
        Peer peer({QStringLiteral("send"), source, QStringLiteral("--hang-up-after"),
                   QStringLiteral("300000")});
        frmTerminal& w = f.openOn(peer.ptyPath());
        const QString target = f.file(QStringLiteral("part.adf"));
        f.prompts.files.push_back({false, target});
        f.prompts.answers.push_back(MsgResult::Ok); // the failure
        f.prompts.answers.push_back(MsgResult::No);
        QVERIFY(press(w.Receive));
        QVERIFY(finishTransfers(w));
        QVERIFY(peer.finish());
        QCOMPARE(f.prompts.unexpected, 0);
        // Depending on timing the line reports the hang-up or an I/O error on the read.
        const QString failure = f.prompts.asked.first().request.text;
        QVERIFY2(failure.contains(QStringLiteral("hung up")) ||
                     failure.contains(QStringLiteral("Read error")),
                 qPrintable(failure));
        const QByteArray kept = readWholeFile(target);
        // The bytes that arrived before the hang-up must be a prefix of the image.
        QCOMPARE(kept, image.left(kept.size()));
        QVERIFY(f.terminal().contains(
            QStringLiteral("Transfer cancelled! (%1 Bytes received)").arg(kept.size())));
        QVERIFY(!f.comm->PortOpen());
        // The port is closed, so Receive stays disabled.
        QVERIFY(!w.Receive->isEnabled());
        QCOMPARE(f.prompts.asked.size(), 1); // no "Receive another file?" without a port
    }
};

QTEST_MAIN(TestReceive)
#include "tst_receive.moc"
