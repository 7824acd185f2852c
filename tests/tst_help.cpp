#include "Peer.h"
#include "WindowFixture.h"
#include "common/Version.h"
#include "help/ChmFile.h"
#include "help/HelpWindow.h"
#include "help/Sitemap.h"
#include "help/frmAbout.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

// The help files built with the program, the help window that reads them, the two
// help commands with their messages, and the About window.
class TestHelp : public QObject {
    Q_OBJECT

    static QString helpFile(const char* name) {
        return QCoreApplication::applicationDirPath() + u'/' + QString::fromLatin1(name);
    }

  private slots:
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
        QVERIFY(chm.open(helpFile(file.toLatin1().constData())));
        const QStringList pages = chm.pages();
        QCOMPARE(pages.size(), 7);
        for (const QString& page : pages)
            QVERIFY2(chm.read(page).contains("<h1>"), qPrintable(page));
        const auto contents = sitemap::parse(chm.read(QStringLiteral("/toc.hhc")));
        QVERIFY(contents.size() >= 7);
        QCOMPARE(contents.first().name, firstTopic);
        for (const sitemap::Entry& e : contents) // every topic leads to a page of the file
            QVERIFY2(pages.contains(u'/' + e.local.section(u'#', 0, 0)), qPrintable(e.local));
        const auto index = sitemap::parse(chm.read(QStringLiteral("/index.hhk")));
        QVERIFY(index.size() >= 20);
        for (const sitemap::Entry& e : index)
            QVERIFY2(pages.contains(u'/' + e.local.section(u'#', 0, 0)), qPrintable(e.local));
    }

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
        QCOMPARE(help->tabs->currentIndex(), 0);
        QCOMPARE(help->contents->topLevelItem(0)->text(0), QStringLiteral("Erste Schritte"));
        QVERIFY(help->page->toPlainText().contains(QStringLiteral("Verkabelung")));
        w.mnuHelpSearch->trigger();
        QCOMPARE(w.helpWindow(), help); // one window
        QCOMPARE(help->tabs->currentIndex(), 1);
        QVERIFY(help->index->count() >= 20);
        QCOMPARE(f.prompts.asked.size(), 0);
    }

    void windowFindsLinksAndText() {
        HelpWindow help(0);
        QVERIFY(help.load(helpFile("ferrydisk.chm")));
        QVERIFY(help.page->toPlainText().contains(QStringLiteral("Getting started")));
        // A link between pages, then back and forward.
        help.openPage(QStringLiteral("send.html"));
        QVERIFY(help.page->toPlainText().contains(QStringLiteral("Sending tracks")));
        QVERIFY(help.back->isEnabled());
        help.back->click();
        QVERIFY(help.page->toPlainText().contains(QStringLiteral("Getting started")));
        QVERIFY(help.forward->isEnabled());
        help.forward->click();
        QVERIFY(help.page->toPlainText().contains(QStringLiteral("Sending tracks")));
        // Type-to-find in the index.
        help.indexFind->setText(QStringLiteral("rts"));
        QCOMPARE(help.index->currentItem()->text(), QStringLiteral("RTS/CTS"));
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
        w.setHelpFileName(QString());
        w.mnuHelpContents->trigger();
        QCOMPARE(f.prompts.asked.size(), 1);
        QCOMPARE(f.prompts.asked[0].request.text,
                 QStringLiteral("Unable to display Help Contents. There is no Help associated "
                                "with this project."));
        QCOMPARE(f.prompts.asked[0].request.icon, MsgIcon::Information);
        QCOMPARE(f.prompts.asked[0].request.title, w.windowTitle());
        const QString broken = f.dir.filePath(QStringLiteral("broken.chm"));
        writeWholeFile(broken, "not a help file");
        w.setHelpFileName(broken);
        w.mnuHelpSearch->trigger();
        QCOMPARE(f.prompts.asked.size(), 2);
        QVERIFY(f.prompts.asked[1].request.text.contains(broken));
        QCOMPARE(f.prompts.asked[1].request.icon, MsgIcon::None);
        QVERIFY(!w.helpWindow());
    }

    void aboutShowsTheVersionOnceAndOneWindow() {
        WindowFixture f;
        frmTerminal& w = f.start();
        w.mnuHelpAbout->trigger();
        QPointer<frmAbout> first = w.aboutWindow();
        QVERIFY(first);
        QCOMPARE(first->lblDesc->text(), QStringLiteral("Trackferry") + VersionText());
        QCOMPARE(first->windowTitle(), QStringLiteral("About - Trackferry"));
        QVERIFY(!first->imgLogo->toolTip().isEmpty());
        QVERIFY(!first->isModal());
        w.mnuHelpAbout->trigger();
        QCOMPARE(w.aboutWindow(), first.data()); // shown again, not made twice
        first->ExitButton->click();
        QTRY_VERIFY(!first); // OK destroys it
        w.mnuHelpAbout->trigger();
        QVERIFY(w.aboutWindow());
        QCOMPARE(w.aboutWindow()->lblDesc->text(), QStringLiteral("Trackferry") + VersionText());
    }

    void aboutKeepsTheLanguageOfItsCreation() {
        WindowFixture f;
        f.set("Language", "100");
        frmTerminal& w = f.start();
        w.mnuHelpAbout->trigger();
        QCOMPARE(w.aboutWindow()->windowTitle(), QStringLiteral("Über - Trackferry"));
        f.state.LanguageOffset = 0;
        w.ApplyLanguage();
        QCOMPARE(w.aboutWindow()->windowTitle(), QStringLiteral("Über - Trackferry"));
    }
};

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
