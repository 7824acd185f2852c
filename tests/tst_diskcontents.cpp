// The Disk contents window: what a disk holds, its check, and files saved out of it;
// opened from the File menu or by a double-click on a disk line.
#include "AdfWriter.h"
#include "Peer.h"
#include "SpecialFiles.h"
#include "TransferFixture.h"
#include "disk/DiskFiles.h"
#include "disk/frmDiskContents.h"
#include "terminal/TerminalView.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTreeWidget>
#include <QtTest>
#include <archive.h>
#include <archive_entry.h>

namespace {
// Reads a whole file. A file that cannot be opened gives the marker "<missing>", so comparing it
// with the expected bytes fails visibly instead of matching an empty array.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Writes bytes into the temporary folder and returns the path. It returns an empty string when the
// open fails or fewer bytes than given were written. Callers that ignore the result depend on the
// write succeeding.
QString write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {};
    return path;
}

// Walks every item of the tree, depth first, and returns the first one whose first column equals
// name exactly, or null when none does. Folders show with a trailing slash, so a folder is looked
// up as "Name/".
QTreeWidgetItem* itemNamed(QTreeWidget* tree, const QString& name) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->text(0) == name)
            return *it;
    }
    return nullptr;
}

// Clicks an item of the tree as a user would: the tree holds the focus afterwards.
void clickItem(QTreeWidget* tree, QTreeWidgetItem* item) {
    // Scrolling comes first because an item deep in the tree can lie outside the viewport, and a
    // click at its rect would then miss.
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

// Double-clicks the n-th line of the terminal that begins with `prefix`, as a user would.
bool doubleClickLine(frmTerminal& w, const QString& prefix, int n) {
    // Renders pending terminal output so that the document holds every line before the search.
    w.txtTerm->renderNow();
    QTextBlock line = w.txtTerm->document()->firstBlock();
    // seen counts only the lines that start with prefix. The post-increment compares before
    // counting, so n = 0 stops on the first match and n = 1 on the second.
    for (int seen = 0; line.isValid(); line = line.next()) {
        if (line.text().startsWith(prefix) && seen++ == n)
            break;
    }
    // When fewer than n + 1 lines match, the loop runs off the end and line is invalid.
    if (!line.isValid())
        return false;
    QTextCursor at(line);
    w.txtTerm->setTextCursor(at);
    w.txtTerm->ensureCursorVisible();
    // The point is 20 pixels right of the cursor at the line start, so the double-click lands on
    // the line's text rather than on its left edge.
    QTest::mouseDClick(w.txtTerm->viewport(), Qt::LeftButton, {},
                       w.txtTerm->cursorRect(at).center() + QPoint(20, 0));
    return true;
}

// The file the Disk contents window shows; empty while there is none. The window comes
// up once the image is read (off the window's thread), so tests wait for it.
QString shownImage(const frmTerminal& w) {
    // A missing window gives an empty string, so QTRY_COMPARE keeps polling until the window has
    // come up with the expected file.
    return w.diskContentsWindow() ? w.diskContentsWindow()->imagePath() : QString();
}
QString shownTitle(const frmTerminal& w) {
    return w.diskContentsWindow() ? w.diskContentsWindow()->windowTitle() : QString();
}

// Builds an empty double-density volume named "Empty", then writes fill into one byte.
QByteArray blankDisk(char fill) {
    AdfWriter w({adf::kDoubleDensity, 0, "Empty", false});
    QByteArray image = w.image();
    // Bytes no block uses: the two images differ, their disk lines read alike.
    image[qsizetype(1500) * 512] = fill;
    return image;
}

// The fixture volume holds a Latin-1 named folder in the root, with a 1500-byte file and a folder
// Sub that holds a 70000-byte file, plus Startup in the root. That makes the three files in two
// folders the summary expects.
struct Disk {
    QByteArray image;
    QByteArray letter = QByteArray(1500, 'L');
    QByteArray leaf = QByteArray(70000, 'x');
    Disk() {
        AdfWriter w({adf::kDoubleDensity, 1, "Box 1", true});
        const int folder = w.addFolder(w.root(), "\xc4rger");
        w.addFile(folder,
                  "Gr\xfc\xdf"
                  "e.txt",
                  letter, 0x45 /* script, not writable, not deletable */);
        const int sub = w.addFolder(folder, "Sub");
        w.addFile(sub, "leaf", leaf);
        w.addFile(w.root(), "Startup", "echo hi");
        image = w.image();
    }
};
} // namespace

class TestDiskContents : public QObject {
    Q_OBJECT
  private slots:
    // Loads the fixture image and checks the title, the summary, the clean result of the check and
    // each column of the Latin-1 file. It then saves two files through the scripted prompts.
    void showsTheDiskAndSavesAFile() {
        QTemporaryDir dir;
        const Disk disk;
        const QString path = write(dir, QStringLiteral("box1.adf"), disk.image);
        ScriptedPrompts prompts;
        frmDiskContents window(prompts, Language::English);
        // load returns false when it refuses an image. A valid image must be accepted before the
        // window is shown.
        QVERIFY(window.load(path));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("Disk contents - box1.adf"));
        QVERIFY2(window.lblSummary->text().contains(
                     QStringLiteral("volume \"Box 1\", 3 files in 2 folders")),
                 qPrintable(window.lblSummary->text()));
        QCOMPARE(window.lstFindings->item(0)->text(), QStringLiteral("No damage found."));

        QTreeWidgetItem* folder = itemNamed(window.tvwFiles, QString::fromLatin1("\xc4rger/"));
        QVERIFY(folder);
        QTreeWidgetItem* letter = itemNamed(window.tvwFiles, QString::fromLatin1("Gr\xfc\xdf"
                                                                                 "e.txt"));
        QVERIFY(letter);
        QCOMPARE(letter->parent(), folder);
        // The size column groups thousands, so 1500 bytes reads "1,500" in English.
        QCOMPARE(letter->text(1), QStringLiteral("1,500"));
        QCOMPARE(letter->text(2), QStringLiteral("1990-01-01 12:34:56"));
        // The protection column as the window renders the 0x45 bits given to addFile.
        QCOMPARE(letter->text(3), QStringLiteral("-s--r-e-"));
        QTreeWidgetItem* leaf = itemNamed(window.tvwFiles, QStringLiteral("leaf"));
        QVERIFY(leaf && leaf->parent() && leaf->parent()->parent() == folder);

        // A folder is not saved: the button follows the selection.
        clickItem(window.tvwFiles, folder);
        QVERIFY(!window.cmdSaveAs->isEnabled());
        clickItem(window.tvwFiles, letter);
        QVERIFY(window.cmdSaveAs->isEnabled());
        const QString target = dir.filePath(QStringLiteral("letter.txt"));
        // The answer to the file prompt is queued before the click that asks for it.
        prompts.files.push_back({false, target});
        QTest::mouseClick(window.cmdSaveAs, Qt::LeftButton);
        // The save asks exactly once, and it offers the file's name on the disk as the suggested
        // name.
        QCOMPARE(prompts.fileRequests.size(), 1);
        QCOMPARE(prompts.fileRequests[0].fileName, QString::fromLatin1("Gr\xfc\xdf"
                                                                       "e.txt"));
        // The saved bytes must equal the file's contents exactly.
        QCOMPARE(bytesOf(target), disk.letter);

        // Return on the selected file saves it too; a file of several extension blocks.
        clickItem(window.tvwFiles, leaf);
        const QString leafTarget = dir.filePath(QStringLiteral("leaf.bin"));
        prompts.files.push_back({false, leafTarget});
        QTest::keyClick(window.tvwFiles, Qt::Key_Return);
        QCOMPARE(bytesOf(leafTarget), disk.leaf);
        // No prompt came that the script did not expect.
        QCOMPARE(prompts.unexpected, 0);
    }

    // Rows: an existing regular file, with the replace question answered Yes or No. Then a FIFO at
    // the target, which must stay as it is even with Yes queued.
    void savingOverSomething_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<MsgResult>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("file, replace") << "file" << MsgResult::Yes << true;
        QTest::newRow("file, keep") << "file" << MsgResult::No << false;
        QTest::newRow("fifo") << "fifo" << MsgResult::Yes << false;
    }
    void savingOverSomething() {
        QFETCH(QString, kind);
        QFETCH(MsgResult, answer);
        QFETCH(bool, replaced);
        QTemporaryDir dir;
        const Disk disk;
        const QString path = write(dir, QStringLiteral("box1.adf"), disk.image);
        const QString target = dir.filePath(QStringLiteral("there"));
        // Holds the special file for the rest of the test.
        std::unique_ptr<SpecialFile> special;
        if (kind == u"file")
            write(dir, QStringLiteral("there"), "old");
        else
            special = std::make_unique<SpecialFile>(kind, target);
        ScriptedPrompts prompts;
        frmDiskContents window(prompts, Language::English);
        QVERIFY(window.load(path));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        clickItem(window.tvwFiles, itemNamed(window.tvwFiles, QStringLiteral("Startup")));
        prompts.files.push_back({false, target});
        // This answers the question asked because the target already exists.
        prompts.answers.push_back(answer);
        QTest::mouseClick(window.cmdSaveAs, Qt::LeftButton);
        if (kind == u"file")
            QCOMPARE(bytesOf(target), replaced ? QByteArray("echo hi") : QByteArray("old"));
        else
            QVERIFY(QFileInfo(target).isFile() == false && QFileInfo::exists(target));
    }

    // A finding names what it belongs to, the tree marks it, and saving the file says
    // which of its blocks are bad (its bytes are still saved).
    void damageIsListedMarkedAndSaidOnSave() {
        QTemporaryDir dir;
        AdfWriter w({});
        const int folder = w.addFolder(w.root(), "Docs");
        const int file = w.addFile(folder, "f", QByteArray(3000, 'f'));
        w.addFile(w.root(), "whole", QByteArray(100, 'w'));
        QByteArray image = w.image();
        // The third data block of f. Flipping one bit at offset 300 of it breaks that block's
        // checksum and leaves every other block valid.
        const int block = w.dataBlocks(file)[2];
        image[qsizetype(block) * 512 + 300] ^= 0x10;
        ScriptedPrompts prompts;
        // With German text, the finding and the tree's mark are compared in German.
        frmDiskContents window(prompts, Language::German);
        QVERIFY(window.load(write(dir, QStringLiteral("d.adf"), image)));
        // There is exactly one finding, for the single bad block, naming its block number and the
        // path Docs/f.
        QCOMPARE(window.lstFindings->count(), 1);
        QCOMPARE(window.lstFindings->item(0)->text(),
                 QString::fromUtf8("1 Block mit falscher Prüfsumme (%1), in Docs/f").arg(block));
        // Column 4 of the tree holds the damage mark. The recursive search reaches f inside Docs.
        const QList<QTreeWidgetItem*> damaged = window.tvwFiles->findItems(
            QString::fromUtf8("beschädigt"), Qt::MatchExactly | Qt::MatchRecursive, 4);
        QCOMPARE(damaged.size(), 1);
        QCOMPARE(damaged[0]->text(0), QStringLiteral("f"));

        window.show();
        // Focus and the current item are set directly rather than clicked, then Return starts the
        // save.
        window.tvwFiles->setFocus();
        window.tvwFiles->setCurrentItem(damaged[0]);
        const QString target = dir.filePath(QStringLiteral("f.out"));
        prompts.files.push_back({false, target});
        // Ok answers the message that names the bad blocks.
        prompts.answers.push_back(MsgResult::Ok);
        QTest::keyClick(window.tvwFiles, Qt::Key_Return);
        // All 3000 bytes are saved despite the bad block.
        QCOMPARE(readWholeFile(target).size(), 3000);
        QCOMPARE(prompts.unexpected, 0);
        const QString said = prompts.messageTexts().value(0);
        QVERIFY2(said.contains(QStringLiteral("Docs/f")) &&
                     said.contains(QStringLiteral("(%1)").arg(block)),
                 qPrintable(said));
        // lblSaved names the file just written.
        QVERIFY(window.lblSaved->text().contains(QStringLiteral("f.out")));
    }

    // A name deep in the tree is shown whole (the view scrolls sideways), and a file's
    // comment is shown beside it.
    void deepNamesAndCommentsAreShown() {
        QTemporaryDir dir;
        AdfWriter w({});
        int folder = w.root();
        // Twenty nested folders, so with the root the file sits 21 levels down. The width check
        // below counts 21 indentation steps for that depth.
        for (int level = 0; level < 20; ++level)
            folder = w.addFolder(folder, "level" + QByteArray::number(level));
        const int file = w.addFile(folder, "a-rather-long-file-name.txt", "deep");
        QByteArray image = w.image();
        const QByteArray comment = "Written on an A500";
        // In the file's header block, the byte at 0x148 takes the comment length and the bytes
        // after it take the text. The header checksum is recomputed next, or the edit would be
        // listed as damage.
        image[qsizetype(file) * 512 + 0x148] = char(comment.size());
        image.replace(qsizetype(file) * 512 + 0x149, comment.size(), comment);
        AdfWriter::setChecksum(image, file);
        ScriptedPrompts prompts;
        frmDiskContents window(prompts, Language::English);
        QVERIFY(window.load(write(dir, QStringLiteral("deep.adf"), image)));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTreeWidgetItem* deepest =
            itemNamed(window.tvwFiles, QStringLiteral("a-rather-long-file-name.txt"));
        QVERIFY(deepest);
        // Column 5 shows the file comment.
        QCOMPARE(deepest->text(5), QString::fromLatin1(comment));
        const QFontMetrics metrics(window.tvwFiles->font());
        // Column 0 must fit 21 indentation steps plus the whole name, so the name is not cut off.
        // The nonzero scroll bar maximum then shows that the view scrolls sideways.
        const int indent = 21 * window.tvwFiles->indentation();
        QVERIFY2(window.tvwFiles->columnWidth(0) >=
                     indent + metrics.horizontalAdvance(deepest->text(0)),
                 qPrintable(QString::number(window.tvwFiles->columnWidth(0))));
        QVERIFY(window.tvwFiles->horizontalScrollBar()->maximum() > 0);
    }

    // Rows: a 5000-byte file, a FIFO, a full double-density sized image that starts with NDOS
    // followed by zeros, and a path where nothing exists. Each is refused with its own message
    // text.
    void refusesWhatHoldsNoDisk_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("said");
        QTest::newRow("wrong size") << "short"
                                    << "is not a disk image";
        QTest::newRow("fifo") << "fifo"
                              << "is not a disk image";
        QTest::newRow("NDOS") << "ndos"
                              << "holds no Amiga filesystem";
        QTest::newRow("missing") << "missing"
                                 << "cannot be read";
    }
    void refusesWhatHoldsNoDisk() {
        QFETCH(QString, kind);
        QFETCH(QString, said);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("x.adf"));
        std::unique_ptr<SpecialFile> fifo;
        if (kind == u"short")
            write(dir, QStringLiteral("x.adf"), QByteArray(5000, 'x'));
        else if (kind == u"fifo")
            fifo = std::make_unique<SpecialFile>(kind, path);
        else if (kind == u"ndos")
            write(dir, QStringLiteral("x.adf"),
                  QByteArray("NDOS") + QByteArray(adf::kDoubleDensity - 4, '\0'));
        ScriptedPrompts prompts;
        frmDiskContents window(prompts, Language::English);
        QVERIFY(!window.load(path)); // a FIFO is not waited on
        // Each refusal shows exactly one message, and its text must hold the row's phrase.
        QCOMPARE(prompts.asked.size(), 1);
        QVERIFY2(prompts.asked[0].request.text.contains(said),
                 qPrintable(prompts.asked[0].request.text));
    }

    // Names from a disk cannot reach outside the folder they are saved in.
    void pcFileNames_data() {
        // Rows map raw names from a disk to the names used on the PC.
        QTest::addColumn<QByteArray>("amiga");
        QTest::addColumn<QString>("pc");
        QTest::newRow("plain") << QByteArray("Startup-Sequence") << "Startup-Sequence";
        // Latin-1 bytes from the disk become the matching Unicode characters.
        QTest::newRow("Latin-1") << QByteArray("Gr\xfc\xdf") << QString::fromUtf8("Grüß");
        // Slash, backslash and colon each become an underscore, while the dots stay. So
        // "../..\etc:x" becomes ".._.._etc_x".
        QTest::newRow("separators") << QByteArray("../..\\etc:x") << ".._.._etc_x";
        // A name made only of dots, or an empty name, never stays as it is. "." gives "__", ".."
        // gives "___", and an empty name gives "_".
        QTest::newRow("dot") << QByteArray(".") << "__";
        QTest::newRow("dot dot") << QByteArray("..") << "___";
        QTest::newRow("empty") << QByteArray() << "_";
        // The newline, 0x01, 0x7f and 0x85 each become one underscore, so "a", newline, "b" and
        // three controls give "a_b___".
        QTest::newRow("controls") << QByteArray("a\nb\x01\x7f\x85") << "a_b___";
    }
    void pcFileNames() {
        QFETCH(QByteArray, amiga);
        QFETCH(QString, pc);
        QCOMPARE(diskfiles::pcFileName(amiga), pc);
    }

    // The disk line of a transfer opens the window on a double-click; Look Inside starts
    // at the disk just transferred.
    void fromTheDiskLine() {
        // Sends the fixture image through a pty to the peer, with a No queued for the question the
        // send asks. It then double-clicks the first terminal line starting "Disk: ".
        TransferFixture f;
        const Disk disk;
        const QString source = f.source(QStringLiteral("box1.adf"), disk.image);
        Peer peer(f.peerReceiving(disk.image.size()));
        frmTerminal& w = f.openOn(peer.ptyPath());
        f.prompts.files.push_back({false, source});
        f.prompts.answers.push_back(MsgResult::No);
        QVERIFY(press(w.Send));
        QVERIFY(finishTransfers(w));
        QVERIFY(peer.finish());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        w.txtTerm->renderNow();
        QTextBlock line = w.txtTerm->document()->firstBlock();
        while (line.isValid() && !line.text().startsWith(QStringLiteral("Disk: ")))
            line = line.next();
        QVERIFY(line.isValid());
        QTextCursor at(line);
        w.txtTerm->setTextCursor(at);
        w.txtTerm->ensureCursorVisible();
        const QPoint point = w.txtTerm->cursorRect(at).center() + QPoint(20, 0);
        QTest::mouseDClick(w.txtTerm->viewport(), Qt::LeftButton, {}, point);
        // The window comes up after the image is read, so the shown path is polled until it is the
        // source's absolute path.
        QTRY_COMPARE(shownImage(w), QFileInfo(source).absoluteFilePath());

        // A double-click elsewhere opens nothing new.
        w.diskContentsWindow()->close();
        // The pointer clears only once the close has been processed, so it is polled.
        QTRY_VERIFY(!w.diskContentsWindow());
        // The point (5, 5) lies near the top-left corner, away from the disk line.
        QTest::mouseDClick(w.txtTerm->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!w.diskContentsWindow());

        f.prompts.files.push_back({false, source});
        w.mnuLookInside->trigger();
        // Look Inside's file prompt suggests the name of the disk just sent.
        QCOMPARE(f.prompts.fileRequests.last().fileName, QStringLiteral("box1.adf"));
        QTRY_VERIFY(w.diskContentsWindow());
    }

    // Two images whose disk lines read alike each open from their own line; the line of
    // an image sent from an archive opens that image, without asking which.
    void eachLineOpensItsOwnImage() {
        // Makes two blank disks that differ in one unused byte, and a zip holding both under other
        // names. The send then transfers three images.
        TransferFixture f;
        const QByteArray a = blankDisk('a');
        const QByteArray b = blankDisk('b');
        const QString first = f.source(QStringLiteral("a.adf"), a);
        const QString second = f.source(QStringLiteral("b.adf"), b);
        const QString zip = f.file(QStringLiteral("set.zip"));
        {
            archive* out = archive_write_new();
            archive_write_set_format_zip(out);
            QVERIFY(archive_write_open_filename(out, QFile::encodeName(zip).constData()) ==
                    ARCHIVE_OK);
            // Each entry is a regular file with mode 0644 and its size set before the header.
            // archive_write_data must accept every byte.
            for (const auto& [name, bytes] : {std::pair{"One.adf", a}, std::pair{"Two.adf", b}}) {
                archive_entry* e = archive_entry_new();
                archive_entry_set_pathname(e, name);
                archive_entry_set_size(e, bytes.size());
                archive_entry_set_filetype(e, AE_IFREG);
                archive_entry_set_perm(e, 0644);
                QCOMPARE(archive_write_header(out, e), ARCHIVE_OK);
                QCOMPARE(archive_write_data(out, bytes.constData(), size_t(bytes.size())),
                         la_ssize_t(bytes.size()));
                archive_entry_free(e);
            }
            archive_write_close(out);
            archive_write_free(out);
        }
        // The peer expects three images' worth of bytes: a, b and the zip entry picked, which has
        // the same size.
        Peer peer(f.peerReceiving(3 * a.size()));
        frmTerminal& w = f.openOn(peer.ptyPath());
        for (const QString& path : {first, second, zip})
            f.prompts.files.push_back({false, path});
        // Choice 1 picks the zip's second entry, Two.adf. The answers Yes, Yes and No go to the
        // three questions the send asks, one after each file.
        f.prompts.choices.push_back(1);
        f.prompts.answers = {MsgResult::Yes, MsgResult::Yes, MsgResult::No};
        QVERIFY(press(w.Send));
        QVERIFY(finishTransfers(w));
        QVERIFY2(peer.finish(), qPrintable(peer.errors()));
        QCOMPARE(f.prompts.unexpected, 0);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        const QString line = QStringLiteral("Disk: ");
        // The lines read alike, so they are told apart by their order: n = 0, 1 and 2.
        QVERIFY(doubleClickLine(w, line, 0));
        QTRY_COMPARE(shownImage(w), QFileInfo(first).absoluteFilePath());
        QVERIFY(doubleClickLine(w, line, 1));
        QTRY_COMPARE(shownImage(w), QFileInfo(second).absoluteFilePath());
        QVERIFY(doubleClickLine(w, line, 2));
        QTRY_COMPARE(shownImage(w), QFileInfo(zip).absoluteFilePath());
        QVERIFY2(shownTitle(w).endsWith(QStringLiteral("set.zip > Two.adf")),
                 qPrintable(shownTitle(w)));
        // Opening from the zip's line reuses the entry picked for the send, so the send's request
        // stays the only one.
        QCOMPARE(f.prompts.itemRequests.size(), 1); // only the send asked which
        QCOMPARE(f.prompts.unexpected, 0);

        // Look Inside takes what Send takes, with the same list to pick from.
        f.prompts.files.push_back({false, zip});
        // This time choice 0 picks One.adf.
        f.prompts.choices.push_back(0);
        w.mnuLookInside->trigger();
        QTRY_VERIFY2(shownTitle(w).endsWith(QStringLiteral("set.zip > One.adf")),
                     qPrintable(shownTitle(w)));
        QCOMPARE(f.prompts.itemRequests.size(), 2);
        // The first name filter of Look Inside's file prompt includes zip archives.
        QVERIFY(
            f.prompts.fileRequests.last().nameFilters.value(0).contains(QStringLiteral("*.zip")));
    }
};

QTEST_MAIN(TestDiskContents)
#include "tst_diskcontents.moc"
