/*
 * Drives the terminal model and its view through Qt Test rows. Received blocks go through
 * append(), and each row checks the logged result, the stored text and the caret. Other cases trim
 * long text, type and delete at a caret, and map positions between the stored CR LF text and the
 * text shown. viewFollowsTheModel renders after random edits and requires the view's document to
 * equal displayText() of the model.
 */
#include "terminal/TerminalModel.h"
#include "terminal/TerminalView.h"

#include <QApplication>
#include <QTextDocument>
#include <QtTest>
#include <random>

// The terminal text: the filter of received text, the trim, typing, and the mapping
// between the program's CR LF text and the widget's lines.
class TestTerminalModel : public QObject {
    Q_OBJECT
  private slots:
    // Each row gives the text already present, a received block, the full text afterwards and what
    // append() reports as logged. A bare LF is dropped, a lone CR becomes CR LF, and a backspace
    // removes the character before it. A leading backspace reaches into the earlier text: "q" then
    // "x\by" leaves "qy" but logs only "y".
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
        // Two leading backspaces still take only one character of the earlier text, so "abc"
        // becomes "abZ", not "aZ".
        QTest::newRow("two leading BS") << "abc"
                                        << "\b\bZ"
                                        << "abZ"
                                        << "Z";
        // Inside one block both backspaces find characters to remove, so nothing of "ab" survives.
        QTest::newRow("BS after text") << ""
                                       << "ab\b\bc"
                                       << "c"
                                       << "c";
        QTest::newRow("leading BS on empty") << ""
                                             << "\bZ"
                                             << "Z"
                                             << "Z";
        // The length argument is needed because fromLatin1 without one stops at the first NUL; the
        // NULs must come through unchanged.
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
        // The first append only sets up the earlier text. Only the second one's logged result is
        // checked, and the caret must end after the last character.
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
        // This append trims first: 16001 is over the limit, so 4096 characters leave the front and
        // 16001 - 4096 + 3 = 11908 remain. The CR sits at index 4095 and its LF at 4096, so the
        // cut separates them.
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

    // However large a block, the terminal stays at its limit after every append, and
    // its end is exactly the end of what was received.
    void trimKeepsTheLimit_data() {
        QTest::addColumn<int>("blockSize");
        QTest::addColumn<QString>("lineBreak");
        // Row names percent-encode the break so that no control character lands in a name. Size 1
        // splits every two-character break across blocks.
        for (int size : {1, 4096, 65536}) {
            for (const char* br : {"\r\n", "\n", "\r", "\n\r"})
                QTest::addRow("%d, %s", size, QByteArray(br).toPercentEncoding().constData())
                    << size << QString::fromLatin1(br);
        }
    }
    void trimKeepsTheLimit() {
        QFETCH(int, blockSize);
        QFETCH(QString, lineBreak);
        TerminalModel m;
        QString stream;
        int line = 0;
        // About 300000 characters, many times the limit, so trimming happens again and again.
        while (stream.size() < 300000)
            stream += QStringLiteral("line %1").arg(line++) + lineBreak;
        QString expected;
        for (qsizetype at = 0; at < stream.size(); at += blockSize) {
            const QString block = stream.mid(at, blockSize);
            // The expected text is filter() applied block by block, exactly as the blocks reach
            // append().
            expected += TerminalModel::filter(block).text;
            m.append(block);
            // The upper bound holds after every append, also for a 65536-character block far
            // larger than the limit.
            QVERIFY2(m.text().size() <= TerminalModel::kTrimAbove + TerminalModel::kTrimCount,
                     qPrintable(QString::number(m.text().size())));
            // The model keeps the newest text, so what it holds must be the tail of everything
            // filtered so far.
            QVERIFY(expected.endsWith(m.text()));
        }
        // The trim must not overshoot: at the end more than kTrimAbove - kTrimCount characters
        // survive.
        QVERIFY(m.text().size() > TerminalModel::kTrimAbove - TerminalModel::kTrimCount);
    }

    // Ordinary blocks are trimmed exactly as the one-step rule says.
    void ordinaryBlocksTrimOneStep() {
        TerminalModel m;
        m.append(QString(16001, u'a'));
        m.append(QString(4000, u'b'));
        // An ordinary block costs one step of 4096 from the front: 16001 - 4096 + 4000 = 15905.
        QCOMPARE(m.text().size(), 16001 - 4096 + 4000);
    }

    // The view draws only what changed, and what it shows always equals the model.
    void viewFollowsTheModel() {
        TerminalView view;
        TerminalModel& m = view.model();
        auto shown = [&view] {
            QString t = view.document()->toRawText();
            // QTextDocument separates blocks with U+2029, so those are turned back into LF before
            // comparing with displayText().
            t.replace(QChar(QChar::ParagraphSeparator), u'\n');
            return t;
        };
        // A fixed seed makes the 600 steps the same on every run, so a failure can be replayed.
        std::mt19937 random(3);
        const QString pieces[] = {QStringLiteral("abc"), QStringLiteral("\r\n"),
                                  QStringLiteral("\n"),  QStringLiteral("\r"),
                                  QStringLiteral("\b"),  QString(QChar(0)),
                                  QStringLiteral("\t"),  QString::fromLatin1("\xA0\xE4")};
        for (int step = 0; step < 600; ++step) {
            // Of 20 outcomes, 15 append. Three type at a random caret: 17 types a backspace, 15
            // and 16 an 'x'. One deletes forward and one clears.
            const unsigned what = random() % 20;
            if (what < 15) {
                QString block;
                // Outcome 0 builds a block of at least 20000 characters and outcome 1 at least
                // 4096, forcing trims between renders. The loop can overshoot count by up to one
                // piece.
                const int count = what == 0 ? 20000 : what == 1 ? 4096 : int(random() % 40) + 1;
                while (block.size() < count)
                    block += pieces[random() % std::size(pieces)];
                m.append(block);
            } else if (what < 18) {
                // Caret positions run from 0 to the text's length inclusive.
                m.setCaret(qsizetype(random() % (m.text().size() + 1)));
                m.type(what == 17 ? QChar(8) : QChar(u'x'));
            } else if (what == 18) {
                m.setCaret(qsizetype(random() % (m.text().size() + 1)));
                m.deleteForward();
            } else {
                m.clear();
            }
            // Each step is rendered before comparing, so a mismatch points at the edit just made.
            view.renderNow();
            QCOMPARE(shown(), TerminalView::displayText(m.text()));
        }
    }

    void typing() {
        TerminalModel m;
        m.append(QStringLiteral("ab\r\n"));
        // Typing CR enters a whole CR LF pair.
        m.type(QChar(13));
        QCOMPARE(m.text(), QStringLiteral("ab\r\n\r\n"));
        m.type(QChar(8)); // a line break goes as one
        QCOMPARE(m.text(), QStringLiteral("ab\r\n"));
        m.setCaret(1);
        m.type(u'X');
        QCOMPARE(m.text(), QStringLiteral("aXb\r\n"));
        // With two arguments the range from 0 to 2 is selected, and typing replaces it: "aX" gives
        // way to "Y".
        m.setCaret(0, 2);
        m.type(u'Y');
        QCOMPARE(m.text(), QStringLiteral("Yb\r\n"));
        // Delete at position 2 removes the CR LF pair after "Yb" as one.
        m.setCaret(2);
        m.deleteForward();
        QCOMPARE(m.text(), QStringLiteral("Yb"));
    }

    void displayMapping() {
        // Eight model characters: a, b, CR, LF, c, d, NUL, and a lone CR at index 7.
        const QString t = QStringLiteral("ab\r\ncd") + QChar(0) + QStringLiteral("\r");
        // CR LF shows as one LF, NUL as U+2400 and the lone CR as U+240D, giving seven display
        // characters.
        QCOMPARE(TerminalView::displayText(t),
                 QStringLiteral("ab\ncd") + QChar(0x2400) + QChar(0x240D));
        // Model position 4 ('c') follows the pair, which shows as a single character, so it maps
        // to display position 3.
        QCOMPARE(TerminalView::modelToDisplay(t, 4), 3);
        QCOMPARE(TerminalView::modelToDisplay(t, 3), 2); // between CR and LF
        QCOMPARE(TerminalView::displayToModel(t, 3), 4);
        QCOMPARE(TerminalView::displayToModel(t, 6), 7);
        // Round trips hold for every position except 3, which has no display position of its own.
        for (qsizetype p : {0, 1, 2, 4, 5, 6, 7, 8})
            QCOMPARE(TerminalView::displayToModel(t, TerminalView::modelToDisplay(t, p)), p);
    }

    // The terminal lays its text out unshaped, but its face and size stay the
    // desktop's, also when the desktop's font changes while it runs.
    void fontFollowsTheDesktop() {
        const QFont before = QApplication::font();
        TerminalView view;
        QFont larger = before;
        larger.setPointSize(before.pointSize() + 7);
        QApplication::setFont(larger);
        // Lets the font change reach the view before its font is read.
        QCoreApplication::processEvents();
        const QFont shown = view.font();
        // The font is restored before comparing, because a failing QCOMPARE returns from the slot
        // at once and would leave the larger font for later tests.
        QApplication::setFont(before);
        QCOMPARE(shown.pointSize(), larger.pointSize());
        QCOMPARE(shown.family(), larger.family());
        QVERIFY(shown.styleStrategy() & QFont::PreferNoShaping);
    }

    // Every model position maps to the length of what the text before it shows; one
    // between CR and LF maps to where the line break is shown.
    void displayPositions_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("lines") << QStringLiteral("ab\r\ncd\r\n\r\nef");
        QTest::newRow("CR CR LF") << QStringLiteral("a\r\r\nb");
        QTest::newRow("LF CR LF") << QStringLiteral("\n\r\n\n");
        QTest::newRow("lone CR at the end") << QStringLiteral("x\r\ny\r");
        QTest::newRow("controls") << QStringLiteral("\t\x01\r\n\x7f\r\n") + QChar(0);
    }
    void displayPositions() {
        QFETCH(QString, text);
        // Positions run from 0 to size inclusive. A position between CR and LF expects the display
        // length of the text before that CR.
        for (qsizetype p = 0; p <= text.size(); ++p) {
            const bool insidePair =
                p > 0 && p < text.size() && text[p - 1] == u'\r' && text[p] == u'\n';
            const qsizetype expected =
                TerminalView::displayText(text.left(insidePair ? p - 1 : p)).size();
            QCOMPARE(TerminalView::modelToDisplay(text, p), expected);
        }
        // Positions past the end clamp to the full display length, and negative ones clamp to 0.
        QCOMPARE(TerminalView::modelToDisplay(text, text.size() + 5),
                 TerminalView::displayText(text).size());
        QCOMPARE(TerminalView::modelToDisplay(text, -1), 0);
    }
};

// QTEST_MAIN builds a QApplication, which the view widgets need.
QTEST_MAIN(TestTerminalModel)
#include "tst_terminalmodel.moc"
