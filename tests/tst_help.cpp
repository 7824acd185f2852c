/*
 * Checks the built help files and every path that reads them, using Qt Test. Most slots open a CHM
 * with ChmFile, parse its contents (toc.hhc) and index (index.hhk) with sitemap::parse, and
 * compare the result with what a HelpWindow shows. Other slots build a HelpContent by hand from
 * crafted pages to test the window's size limits and its refusal to read local files. The
 * command-level slots start the main window through WindowFixture, trigger Help menu actions and
 * then inspect f.prompts.asked, the messages the fixture recorded. The German encoding check runs
 * the external tools extract_chmLib and iconv, so both must be on the path.
 */
#include "Peer.h"
#include "WindowFixture.h"
#include "common/Version.h"
#include "help/ChmFile.h"
#include "help/HelpContent.h"
#include "help/HelpWindow.h"
#include "help/Sitemap.h"
#include "help/frmAbout.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>
#include <sys/inotify.h>
#include <unistd.h>

// The help files built with the program, the help window that reads them, the two
// help commands with their messages, and the About window.
class TestHelp : public QObject {
    Q_OBJECT

    static QString helpFile(const char* name) {
        // The tests expect each built .chm next to the test binary, so a name such as
        // "ferrydisk.chm" becomes "<binary dir>/ferrydisk.chm".
        return QCoreApplication::applicationDirPath() + u'/' + QString::fromLatin1(name);
    }

  private slots:
    // Each row pairs a built help file with the name its first contents entry must carry.
    void builtFilesHoldPagesContentsAndIndex_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("firstTopic");
        QTest::newRow("English") << "ferrydisk.chm"
                                 << "Getting started";
        QTest::newRow("German") << "ferrydisk_de.chm"
                                << "Erste Schritte";
    }
    void builtFilesHoldPagesContentsAndIndex() {
        QFETCH(QString, file);
        QFETCH(QString, firstTopic);
        ChmFile chm;
        // The name goes through Latin-1 only because helpFile takes a const char*.
        QVERIFY(chm.open(helpFile(file.toLatin1().constData())));
        const QStringList pages = chm.pages();
        QVERIFY(!pages.isEmpty());
        // Every listed page must contain an <h1>, so an empty or non-HTML entry fails, and the
        // failure message names its path.
        for (const QString& page : pages)
            QVERIFY2(chm.read(page).contains("<h1>"), qPrintable(page));
        const auto contents = sitemap::parse(chm.read(QStringLiteral("/toc.hhc")));
        QVERIFY(!contents.isEmpty());
        QCOMPARE(contents.first().name, firstTopic);
        QSet<QString> reached;
        for (const sitemap::Entry& e : contents) { // every topic leads to a page of the file
            // A Local value may carry an anchor. Cutting at '#' and adding a leading slash puts it
            // in the form pages() returns, for example "send.html#top" becomes "/send.html".
            const QString page = u'/' + e.local.section(u'#', 0, 0);
            QVERIFY2(pages.contains(page), qPrintable(e.local));
            reached.insert(page);
        }
        for (const QString& page : pages) // and every page can be reached from the contents
            QVERIFY2(reached.contains(page), qPrintable(page));
        // Index entries are only checked to point at existing pages. Unlike the contents, the
        // index is not required to reach every page.
        const auto index = sitemap::parse(chm.read(QStringLiteral("/index.hhk")));
        QVERIFY(!index.isEmpty());
        for (const sitemap::Entry& e : index)
            QVERIFY2(pages.contains(u'/' + e.local.section(u'#', 0, 0)), qPrintable(e.local));
    }

    // The German index leads to the same pages as the English one, entry for entry.
    void indexesMatchAcrossLanguages() {
        // The two languages are compared as sorted lists of Local targets, so the entry order may
        // differ, but the counts and duplicates must match exactly.
        QStringList pages[2];
        const char* files[] = {"ferrydisk.chm", "ferrydisk_de.chm"};
        for (int i : {0, 1}) {
            ChmFile chm;
            QVERIFY(chm.open(helpFile(files[i])));
            for (const sitemap::Entry& e : sitemap::parse(chm.read(QStringLiteral("/index.hhk"))))
                pages[i] << e.local;
            pages[i].sort();
        }
        QCOMPARE(pages[1], pages[0]);
    }

    // The German help reads right in any CHM reader: extracted by chmlib's own tool,
    // every page decoded with the charset it declares holds its umlauts, and the
    // contents and index, decoded from the language's code page (Windows-1252), too.
    // The help window reads them the same way.
    void germanHelpInAnyReader() {
        // The temporary directory and the extracted files are removed when out goes out of scope
        // at the end of the test.
        QTemporaryDir out;
        QProcess extract;
        extract.start(QStringLiteral("extract_chmLib"), {helpFile("ferrydisk_de.chm"), out.path()});
        // A tool that is missing, takes longer than 20 s or exits with a nonzero code all fail
        // with the same hint.
        QVERIFY2(extract.waitForFinished(20000) && extract.exitCode() == 0,
                 "extract_chmLib is missing (Debian package libchm-bin)");
        // The charset name is taken from the first match in the first 400 bytes. Reading those
        // bytes as Latin-1 turns any byte sequence into text, so the search itself cannot fail on
        // bad bytes.
        const QRegularExpression declared(QStringLiteral("charset=([A-Za-z0-9-]+)"));
        for (const QString& name : QDir(out.path()).entryList({QStringLiteral("*.html")})) {
            const QByteArray bytes = readWholeFile(out.filePath(name));
            const QRegularExpressionMatch m = declared.match(QString::fromLatin1(bytes.left(400)));
            QVERIFY2(m.hasMatch(), qPrintable(name + QStringLiteral(" declares no charset")));
            // The decoder is built from the declared name. It is invalid when Qt does not know
            // that charset, and that fails at the next line.
            auto decoder = QStringDecoder(m.captured(1).toLatin1().constData());
            QVERIFY(decoder.isValid());
            const QString text = decoder.decode(bytes);
            QVERIFY2(!decoder.hasError(), qPrintable(name));
            // "Ã" is the typical trace of UTF-8 bytes decoded as a single-byte charset, for
            // example "ü" shown as "Ã¼". Its absence shows the declared charset matches the bytes.
            QVERIFY2(!text.contains(QStringLiteral("Ã")), qPrintable(name));
        }
        const QByteArray start = readWholeFile(out.filePath(QStringLiteral("start.html")));
        // start.html is decoded as UTF-8 directly, so that page must itself be stored as UTF-8.
        QVERIFY(QString::fromUtf8(start).contains(QStringLiteral("überträgt")));
        for (const char* sitemapFile : {"toc.hhc", "index.hhk"}) {
            // iconv exits with a nonzero code on bytes it cannot convert, so the exit-code check
            // also catches bytes that are invalid in the code page.
            QProcess iconv; // decodes the code page independently of the program
            iconv.start(QStringLiteral("iconv"),
                        {QStringLiteral("-f"), QStringLiteral("WINDOWS-1252"), QStringLiteral("-t"),
                         QStringLiteral("UTF-8"), out.filePath(QString::fromLatin1(sitemapFile))});
            QVERIFY(iconv.waitForFinished(10000));
            QCOMPARE(iconv.exitCode(), 0);
            const QString text = QString::fromUtf8(iconv.readAllStandardOutput());
            QVERIFY2(text.contains(QStringLiteral("Wählen")), sitemapFile);
        }
        // Last, the window's own reading of the same file must produce the same umlauts in the
        // tree and on the page.
        HelpWindow help(Language::German);
        QVERIFY(help.load(helpFile("ferrydisk_de.chm")));
        bool found = false;
        // The iterator walks nested items too, so the entry counts as found at any depth.
        for (QTreeWidgetItemIterator it(help.contents); *it; ++it)
            found = found || (*it)->text(0) == QStringLiteral("Wählen und Leitungsdiagnose");
        QVERIFY(found);
        help.openPage(QStringLiteral("start.html"));
        QVERIFY(help.page->toPlainText().contains(QStringLiteral("überträgt")));
    }

    // The nested <ul> raises the level to 1, and its </ul> brings it back to 0. "&amp;" is
    // decoded, an entry without a Local param keeps an empty local, and input without sitemap
    // objects gives an empty list.
    void sitemapReadsNestingAndEscapes() {
        const QByteArray hhc =
            "<ul><li><object type=\"text/sitemap\"><param name=\"Name\" "
            "value=\"A &amp; B\"><param name=\"Local\" value=\"a.html\"></object>"
            "<ul><li><object type=\"text/sitemap\"><param name=\"Name\" "
            "value=\"Inner\"><param name=\"Local\" value=\"a.html#x\"></object>"
            "</ul><li><object type=\"text/sitemap\"><param name=\"Name\" "
            "value=\"C\"></object></ul>";
        const auto entries = sitemap::parse(hhc);
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries[0].name, QStringLiteral("A & B"));
        QCOMPARE(entries[0].level, 0);
        QCOMPARE(entries[1].level, 1);
        QCOMPARE(entries[1].local, QStringLiteral("a.html#x"));
        QCOMPARE(entries[2].level, 0);
        QVERIFY(entries[2].local.isEmpty());
        QVERIFY(sitemap::parse("not a sitemap").isEmpty());
    }

    void fileNamePerLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("name");
        // The language column holds the stored Language setting as text; the row names say which
        // value selects which language.
        QTest::newRow("English") << "0"
                                 << "/ferrydisk.chm";
        QTest::newRow("German") << "100"
                                << "/ferrydisk_de.chm";
    }
    void fileNamePerLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, name);
        WindowFixture f;
        f.set("Language", language);
        frmTerminal& w = f.start();
        // The expected name starts with a slash, so the full path is the application directory
        // plus that name.
        QCOMPARE(w.helpFileName(), QCoreApplication::applicationDirPath() + name);
    }

    // Contents opens the window on the tree, Search on the index; the pages are the
    // current language's.
    void commandsOpenTheWindow() {
        WindowFixture f;
        f.set("Language", "100");
        frmTerminal& w = f.start();
        w.mnuHelpContents->trigger();
        HelpWindow* help = w.helpWindow();
        QVERIFY(help);
        QVERIFY(help->isVisible());
        // Index 0 is the contents tab and index 1 is the index tab, as the two comparisons here
        // rely on.
        QCOMPARE(help->tabs->currentIndex(), 0);
        QCOMPARE(help->contents->topLevelItem(0)->text(0), QStringLiteral("Erste Schritte"));
        // Opening the window on the contents also shows a page at once, without any click.
        QVERIFY(help->page->toPlainText().contains(QStringLiteral("Verkabelung")));
        w.mnuHelpSearch->trigger();
        QCOMPARE(w.helpWindow(), help); // one window
        QCOMPARE(help->tabs->currentIndex(), 1);
        ChmFile german;
        QVERIFY(german.open(helpFile("ferrydisk_de.chm")));
        // The index list must hold exactly as many items as the file's index has entries, so none
        // are dropped or merged.
        QCOMPARE(help->index->count(),
                 sitemap::parse(german.read(QStringLiteral("/index.hhk"))).size());
        // Neither command may show a message when the help file is readable.
        QCOMPARE(f.prompts.asked.size(), 0);
    }

    void windowFindsLinksAndText() {
        HelpWindow help(Language::English);
        QVERIFY(help.load(helpFile("ferrydisk.chm")));
        // load() shows the first page by itself.
        QVERIFY(help.page->toPlainText().contains(QStringLiteral("Getting started")));
        // A link between pages, then back and forward.
        help.openPage(QStringLiteral("send.html"));
        QVERIFY(help.page->toPlainText().contains(QStringLiteral("Sending tracks")));
        // Back becomes enabled only after a move to another page.
        QVERIFY(help.back->isEnabled());
        help.back->click();
        QVERIFY(help.page->toPlainText().contains(QStringLiteral("Getting started")));
        QVERIFY(help.forward->isEnabled());
        help.forward->click();
        QVERIFY(help.page->toPlainText().contains(QStringLiteral("Sending tracks")));
        // Type-to-find in the index.
        help.indexFind->setText(QStringLiteral("rts"));
        QCOMPARE(help.index->currentItem()->text(), QStringLiteral("RTS/CTS"));
        // Return in the find field opens the page of the selected index entry.
        QTest::keyClick(help.indexFind, Qt::Key_Return);
        QVERIFY(help.page->toPlainText().contains(QStringLiteral("Wiring")));
        // The search over the pages' text: every word must be on the page.
        const auto found = help.search(QStringLiteral("dialout permission"));
        QVERIFY(!found.isEmpty());
        for (const auto& [title, page] : found)
            QVERIFY(page == u"/start.html" || page == u"/trouble.html");
        QVERIFY(help.search(QStringLiteral("xylophone")).isEmpty());
        help.searchWords->setText(QStringLiteral("xylophone"));
        QTest::keyClick(help.searchWords, Qt::Key_Return);
        QCOMPARE(help.searchResults->count(), 1); // "No page holds these words."
    }

    // The two messages: no help named at all, and a help file that cannot be read.
    void messages() {
        WindowFixture f;
        frmTerminal& w = f.start();
        // An empty help file name triggers the first message.
        w.setHelpFileName(QString());
        w.mnuHelpContents->trigger();
        QCOMPARE(f.prompts.asked.size(), 1);
        QCOMPARE(f.prompts.asked[0].request.text,
                 QStringLiteral("Unable to display Help Contents. There is no Help associated "
                                "with this project."));
        // The no-help message uses the Information icon and the main window's title.
        QCOMPARE(f.prompts.asked[0].request.icon, MsgIcon::Information);
        QCOMPARE(f.prompts.asked[0].request.title, w.windowTitle());
        // The broken file is written into the fixture's own directory, so it exists only for this
        // test.
        const QString broken = f.dir.filePath(QStringLiteral("broken.chm"));
        writeWholeFile(broken, "not a help file");
        w.setHelpFileName(broken);
        // The Search command reads the file too. Its message names the file's path and carries no
        // icon.
        w.mnuHelpSearch->trigger();
        QCOMPARE(f.prompts.asked.size(), 2);
        QVERIFY(f.prompts.asked[1].request.text.contains(broken));
        QCOMPARE(f.prompts.asked[1].request.icon, MsgIcon::None);
        // An unreadable help file never creates the help window.
        QVERIFY(!w.helpWindow());
    }

    // A help file that crashes, hangs or overruns the CHM reader is read where that
    // cannot reach the program: the help counts as unreadable and the program lives.
    void corruptHelpFiles_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("unreadable"); // else parts may still be readable
        // The .chm fixtures come from HELP_FIXTURES, and each row name says how its file defeats
        // the reader. "half" and "empty" are made at run time instead.
        QTest::newRow("reader crashes") << "segv.chm" << true;
        QTest::newRow("reader divides by zero") << "fpe.chm" << true;
        QTest::newRow("reader overruns its heap") << "abort.chm" << false;
        QTest::newRow("reader never ends") << "endless.chm" << false;
        QTest::newRow("cut short") << "half" << false;
        QTest::newRow("empty") << "empty" << true;
    }
    void corruptHelpFiles() {
        QFETCH(QString, file);
        QFETCH(bool, unreadable);
        WindowFixture f;
        frmTerminal& w = f.start();
        QString path = QStringLiteral(HELP_FIXTURES "/") + file;
        if (file == u"half" || file == u"empty") {
            path = f.dir.filePath(file + QStringLiteral(".chm"));
            const QByteArray whole = readWholeFile(helpFile("ferrydisk.chm"));
            // "half" is the first half of the bytes of the English help file, and "empty" is a
            // file of zero bytes.
            writeWholeFile(path, file == u"half" ? whole.left(whole.size() / 2) : QByteArray());
        }
        QVERIFY(QFileInfo::exists(path));
        // If reading crashed or hung the test process, the run would stop here, so merely
        // returning is part of the check.
        const HelpContent content = HelpContent::readIsolated(path);
        // Rows marked false may give empty or partial content, so only rows marked true check the
        // result.
        if (unreadable)
            QVERIFY(content.isEmpty());
        // Through the command: the help says it cannot be read, or shows what it could.
        w.setHelpFileName(path);
        w.mnuHelpContents->trigger();
        // For a partial file both outcomes are allowed. A window for a file marked unreadable
        // fails, and so does any message when the window opened; otherwise exactly one message
        // naming the path is required.
        if (w.helpWindow()) {
            QVERIFY(!unreadable);
            QCOMPARE(f.prompts.asked.size(), 0);
        } else {
            QCOMPARE(f.prompts.asked.size(), 1);
            QVERIFY(f.prompts.asked[0].request.text.contains(path));
        }
    }

    // What a help file holds is laid out only within bounds: contents nested or long
    // beyond reason, and pages too deep or too large to lay out, never take the program
    // down or hold it for long.
    void contentWithinBounds_data() {
        QTest::addColumn<QByteArray>("toc");
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<int>("entries"); // expected in the tree
        QTest::addColumn<int>("depth");   // deepest level in the tree
        QTest::addColumn<bool>("plain");  // the page is shown as plain text
        // One contents entry pointing at a.html. Each row repeats it, nests it or wraps a page
        // around it.
        const QByteArray entry = "<li><object type=\"text/sitemap\"><param name=\"Name\" "
                                 "value=\"Topic\"><param name=\"Local\" value=\"a.html\"></object>";
        QByteArray deep;
        // Each of the 30000 levels opens a new <ul> holding one entry. The tree is therefore
        // expected to reach both kMaxEntries and kMaxDepth and stop there.
        for (int i = 0; i < 30000; ++i)
            deep += "<ul>" + entry;
        QTest::newRow("contents 30000 levels deep")
            << deep << QByteArray("<p>fine</p>") << HelpWindow::kMaxEntries << HelpWindow::kMaxDepth
            << false;
        QByteArray many = "<ul>";
        // 200000 entries at one level: the depth stays 1 while the count is capped at kMaxEntries.
        for (int i = 0; i < 200000; ++i)
            many += entry;
        QTest::newRow("200000 contents entries")
            << many << QByteArray("<p>fine</p>") << HelpWindow::kMaxEntries << 1 << false;
        QByteArray tables;
        // 20000 table openings that are never closed. The page must fall back to plain text, so no
        // "<table" survives in the document.
        for (int i = 0; i < 20000; ++i)
            tables += "<table><tr><td>";
        QTest::newRow("page of 20000 nested tables")
            << "<ul>" + entry << tables + "words" << 1 << 1 << true;
        // 30 MiB of 'x' in one paragraph. The page is expected as plain text with its length held
        // to ChmBrowser::kMaxPageBytes.
        QTest::newRow("page of 30 MB")
            << "<ul>" + entry << "<p>" + QByteArray(30 * 1024 * 1024, 'x') << 1 << 1 << true;
    }
    void contentWithinBounds() {
        QFETCH(QByteArray, toc);
        QFETCH(QByteArray, page);
        QFETCH(int, entries);
        QFETCH(int, depth);
        QFETCH(bool, plain);
        HelpContent content;
        content.add(QStringLiteral("toc.hhc"), toc);
        // The same sitemap serves as the index, so the index list is bounded by the same huge
        // inputs.
        content.add(QStringLiteral("index.hhk"), toc);
        content.add(QStringLiteral("a.html"), page);
        HelpWindow help(Language::English);
        // The second argument is only the name the window shows for the help; nothing is read from
        // that path.
        QVERIFY(help.load(content, QStringLiteral("crafted.chm")));
        help.show();
        // Processing events lets the pending layout of the shown page run before the checks.
        QCoreApplication::processEvents();
        int count = 0;
        int deepest = 0;
        for (QTreeWidgetItemIterator it(help.contents); *it; ++it) {
            ++count;
            // A top-level item has level 1, and each parent adds one, so the maximum equals the
            // number of tree levels.
            int level = 1;
            for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
                ++level;
            deepest = qMax(deepest, level);
        }
        QCOMPARE(count, entries);
        QCOMPARE(deepest, depth);
        QVERIFY(help.index->count() <= HelpWindow::kMaxEntries);
        // No row may leave a table in the rendered HTML, including the rows whose page is an
        // ordinary paragraph.
        QCOMPARE(help.page->document()->toHtml().contains(QStringLiteral("<table")), false);
        if (plain)
            QVERIFY(help.page->toPlainText().size() <= ChmBrowser::kMaxPageBytes);
    }

    // Pictures and style sheets come from the help file alone: a page that names a
    // local file makes the viewer open nothing.
    void pagesReadNoLocalFiles() {
        QTemporaryDir dir;
        const QString picture = dir.filePath(QStringLiteral("picture.png"));
        const QString style = dir.filePath(QStringLiteral("style.css"));
        // The picture is copied from a Qt built-in resource, so a successful open would find a
        // real PNG.
        writeWholeFile(picture, readWholeFile(QStringLiteral(
                                    ":/qt-project.org/styles/commonstyle/images/file-16.png")));
        writeWholeFile(style, "p { color: red; }");
        // The watch is added only after both files are written, so the test's own writes raise no
        // events. Non-blocking mode makes read() return -1 at once when the queue is empty.
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        QVERIFY(inotify_add_watch(watch, QFile::encodeName(dir.path()).constData(),
                                  IN_OPEN | IN_ACCESS) >= 0);
        HelpContent content;
        content.add(QStringLiteral("toc.hhc"),
                    "<ul><li><object type=\"text/sitemap\"><param name=\"Name\" value=\"A\">"
                    "<param name=\"Local\" value=\"a.html\"></object></ul>");
        content.add(QStringLiteral("a.html"),
                    "<html><head><link rel=\"stylesheet\" href=\"file://" + style.toUtf8() +
                        "\"></head><body><p>text</p><img src=\"file://" + picture.toUtf8() +
                        "\"><img src=\"" + picture.toUtf8() + "\"></body></html>");
        HelpWindow help(Language::English);
        QVERIFY(help.load(content, QStringLiteral("crafted.chm")));
        help.show();
        QCoreApplication::processEvents();
        QVERIFY(help.page->toPlainText().contains(QStringLiteral("text")));
        alignas(inotify_event) char buffer[4096];
        // Any open or read of either file would queue an event, and read() would then return its
        // size instead of -1.
        QCOMPARE(::read(watch, buffer, sizeof buffer), ssize_t(-1)); // no event: nothing opened
        ::close(watch);
    }

    // After a language change the first Help command opens the help in the new language.
    void helpFollowsALanguageChange() {
        WindowFixture f;
        frmTerminal& w = f.start();
        w.mnuHelpContents->trigger();
        QVERIFY(w.helpWindow());
        QCOMPARE(w.helpWindow()->contents->topLevelItem(0)->text(0),
                 QStringLiteral("Getting started"));
        // The language changes through the shared state plus ApplyLanguage, the same route the
        // program takes.
        f.state.LanguageOffset = Language::German;
        w.ApplyLanguage();
        // The next Help command must show a visible German window with no message.
        w.mnuHelpContents->trigger();
        QVERIFY(w.helpWindow());
        QVERIFY(w.helpWindow()->isVisible());
        QCOMPARE(w.helpWindow()->contents->topLevelItem(0)->text(0),
                 QStringLiteral("Erste Schritte"));
        QCOMPARE(f.prompts.asked.size(), 0);
    }

    // A click or Return on an entry shows its page, also the entry already highlighted
    // after a link or Back moved the page away from it.
    void entryAlreadyHighlightedOpensItsPage() {
        HelpWindow help(Language::English);
        QVERIFY(help.load(helpFile("ferrydisk.chm")));
        help.show();
        // Waiting for the window to be exposed makes visualItemRect and the mouse clicks hit items
        // that are actually laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        QTreeWidgetItem* first = help.contents->topLevelItem(0);
        // Loading the help leaves no contents item current.
        QCOMPARE(help.contents->currentItem(), nullptr);
        help.contents->setCurrentItem(first);
        const QUrl firstPage = help.page->source();
        help.openPage(QStringLiteral("send.html")); // a link elsewhere
        QVERIFY(help.page->source() != firstPage);
        const QRect rect = help.contents->visualItemRect(first);
        // The clicked item is already current, so no current-item change happens. The page must
        // open on the click itself.
        QTest::mouseClick(help.contents->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(help.page->source(), firstPage);
        help.back->click();
        QVERIFY(help.page->source() != firstPage);
        help.contents->setFocus();
        // Return goes to whichever widget holds focus, here the contents tree.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(help.page->source(), firstPage);

        // The index the same way.
        help.tabs->setCurrentIndex(1);
        QListWidgetItem* entry = help.index->item(0);
        help.index->setCurrentItem(entry);
        help.openPage(QStringLiteral("trouble.html"));
        const QUrl away = help.page->source();
        QTest::mouseClick(help.index->viewport(), Qt::LeftButton, {},
                          help.index->visualItemRect(entry).center());
        // Only the move away from trouble.html is checked, not which page the index entry shows.
        QVERIFY(help.page->source() != away);
    }

    // To a screen reader the help is a window with its title; it opens over the main
    // window, in the desktop's colours whatever the terminal's design, and Escape
    // closes it.
    void helpIsAWindow() {
        WindowFixture f;
        // A terminal design is set so that the check at the end can show the help does not take
        // the terminal's background colour.
        f.set("Design", "WB13");
        frmTerminal& w = f.start();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.mnuHelpContents->trigger();
        QPointer<HelpWindow> help = w.helpWindow();
        QVERIFY(help);
        QVERIFY(QTest::qWaitForWindowExposed(help));
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(help.data());
        QVERIFY(a);
        QCOMPARE(a->role(), QAccessible::Window);
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Trackferry Help"));
        // "Over the main window" means the help's frame contains the centre of the main window's
        // frame.
        QVERIFY(help->frameGeometry().contains(w.frameGeometry().center()));
        QCOMPARE(help->page->palette().color(QPalette::Base),
                 QApplication::palette().color(QPalette::Base));
        QCOMPARE(help->page->palette().color(QPalette::Link),
                 QApplication::palette().color(QPalette::Link));
        QVERIFY(help->page->palette().color(QPalette::Base) != QColor(w.termBackColor()));
        help->activateWindow();
        help->contents->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // The QPointer turns null only once the window is destroyed, so Escape must close and
        // delete the window, not just hide it.
        QTRY_VERIFY(!help);
    }

    void aboutShowsTheVersionOnceAndOneWindow() {
        WindowFixture f;
        frmTerminal& w = f.start();
        w.mnuHelpAbout->trigger();
        QPointer<frmAbout> first = w.aboutWindow();
        QVERIFY(first);
        // The description is the program name directly followed by VersionText(), with no
        // separator added here.
        QCOMPARE(first->lblDesc->text(), QStringLiteral("Trackferry") + VersionText());
        QCOMPARE(first->windowTitle(), QStringLiteral("About - Trackferry"));
        QVERIFY(!first->imgLogo->toolTip().isEmpty());
        QVERIFY(!first->isModal());
        w.mnuHelpAbout->trigger();
        QCOMPARE(w.aboutWindow(), first.data()); // shown again, not made twice
        first->ExitButton->click();
        QTRY_VERIFY(!first); // OK destroys it
        w.mnuHelpAbout->trigger();
        // After the first About window is destroyed, the command makes a new one with the same
        // text.
        QVERIFY(w.aboutWindow());
        QCOMPARE(w.aboutWindow()->lblDesc->text(), QStringLiteral("Trackferry") + VersionText());
    }

    void aboutKeepsTheLanguageOfItsCreation() {
        WindowFixture f;
        f.set("Language", "100");
        frmTerminal& w = f.start();
        w.mnuHelpAbout->trigger();
        QCOMPARE(w.aboutWindow()->windowTitle(), QStringLiteral("Über - Trackferry"));
        f.state.LanguageOffset = Language::English;
        w.ApplyLanguage();
        // An About window that already exists keeps the title of the language it was created in.
        QCOMPARE(w.aboutWindow()->windowTitle(), QStringLiteral("Über - Trackferry"));
    }
};

// QTEST_MAIN supplies main() with a QApplication. The .moc include is required because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestHelp)
#include "tst_help.moc"
