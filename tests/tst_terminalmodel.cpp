#include "terminal/TerminalModel.h"
#include "terminal/TerminalView.h"

#include <QtTest>

// The terminal text: the filter of received text, the trim, typing, and the mapping
// between the program's CR LF text and the widget's lines.
class TestTerminalModel : public QObject {
    Q_OBJECT
  private slots:
    void append_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("logged");
        QTest::newRow("abc CR LF") << ""
                                   << "abc\r\n"
                                   << "abc\r\n"
                                   << "abc\r\n";
        QTest::newRow("bare LF") << ""
                                 << "a\nb\n"
                                 << "ab"
                                 << "ab";
        QTest::newRow("bare CR") << ""
                                 << "a\rb"
                                 << "a\r\nb"
                                 << "a\r\nb";
        QTest::newRow("x BS y") << "q"
                                << "x\by"
                                << "qy"
                                << "y";
        QTest::newRow("leading BS") << "abc"
                                    << "\bZ"
                                    << "abZ"
                                    << "Z";
        QTest::newRow("two leading BS") << "abc"
                                        << "\b\bZ"
                                        << "abZ"
                                        << "Z";
        QTest::newRow("BS after text") << ""
                                       << "ab\b\bc"
                                       << "c"
                                       << "c";
        QTest::newRow("leading BS on empty") << ""
                                             << "\bZ"
                                             << "Z"
                                             << "Z";
        QTest::newRow("zero bytes")
            << "" << QString::fromLatin1("a\0b\0", 4) << QString::fromLatin1("a\0b\0", 4)
            << QString::fromLatin1("a\0b\0", 4);
        QTest::newRow("latin1") << "" << QString::fromLatin1("\xE4\xFF")
                                << QString::fromLatin1("\xE4\xFF")
                                << QString::fromLatin1("\xE4\xFF");
    }
    void append() {
        QFETCH(QString, before);
        QFETCH(QString, received);
        QFETCH(QString, after);
        QFETCH(QString, logged);
        TerminalModel m;
        m.append(before);
        QCOMPARE(m.append(received).text, logged);
        QCOMPARE(m.text(), after);
        QCOMPARE(m.caret(), after.size());
    }

    void trim() {
        TerminalModel m;
        // 16001 characters, with a CR LF pair straddling the cut at 4096.
        QString text = QString(4095, u'a') + QStringLiteral("\r\n") + QString(16001 - 4097, u'b');
        m.append(text);
        QCOMPARE(m.text().size(), 16001);
        m.append(QStringLiteral("xyz"));
        QCOMPARE(m.text().size(), 16001 - 4096 + 3);
        QVERIFY(m.text().startsWith(QChar(10))); // half of the pair is gone
        QVERIFY(m.text().endsWith(QStringLiteral("bxyz")));
        // At exactly 16000 nothing is removed.
        TerminalModel n;
        n.append(QString(16000, u'c'));
        n.append(QStringLiteral("d"));
        QCOMPARE(n.text().size(), 16001);
    }

    void typing() {
        TerminalModel m;
        m.append(QStringLiteral("ab\r\n"));
        m.type(QChar(13));
        QCOMPARE(m.text(), QStringLiteral("ab\r\n\r\n"));
        m.type(QChar(8)); // a line break goes as one
        QCOMPARE(m.text(), QStringLiteral("ab\r\n"));
        m.setCaret(1);
        m.type(u'X');
        QCOMPARE(m.text(), QStringLiteral("aXb\r\n"));
        m.setCaret(0, 2);
        m.type(u'Y');
        QCOMPARE(m.text(), QStringLiteral("Yb\r\n"));
        m.setCaret(2);
        m.deleteForward();
        QCOMPARE(m.text(), QStringLiteral("Yb"));
    }

    void displayMapping() {
        const QString t = QStringLiteral("ab\r\ncd") + QChar(0) + QStringLiteral("\r");
        QCOMPARE(TerminalView::displayText(t),
                 QStringLiteral("ab\ncd") + QChar(0x2400) + QChar(0x240D));
        QCOMPARE(TerminalView::modelToDisplay(t, 4), 3);
        QCOMPARE(TerminalView::modelToDisplay(t, 3), 2); // between CR and LF
        QCOMPARE(TerminalView::displayToModel(t, 3), 4);
        QCOMPARE(TerminalView::displayToModel(t, 6), 7);
        for (qsizetype p : {0, 1, 2, 4, 5, 6, 7, 8})
            QCOMPARE(TerminalView::displayToModel(t, TerminalView::modelToDisplay(t, p)), p);
    }
};

QTEST_GUILESS_MAIN(TestTerminalModel)
#include "tst_terminalmodel.moc"
