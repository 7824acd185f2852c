/*
 * Checks the numbered text table and the named texts against each other and against a reference
 * file. Every English entry n has a German one at n + 100, and exact strings keep their blanks,
 * backslashes and accented letters. Every named text exists in both languages and differs between
 * them unless sameOnPurpose() lists it. The reference file holds one tab-separated line per
 * number: the number, the English text and the German text.
 */
#include "text/TextTable.h"
#include "text/Texts.h"

#include <QFile>

#include <QtTest>

class TestTextTable : public QObject {
    Q_OBJECT
  private slots:
    // Numbers 1 to 93 hold the English texts and n + 100 the German ones, and each number must
    // exist in both or in neither.
    void everyEnglishTextHasGerman() {
        int count = 0;
        for (int n = 1; n <= 93; ++n) {
            const auto en = TextTable::entry(n);
            QCOMPARE(TextTable::entry(n + 100).has_value(), en.has_value());
            if (en) {
                // The number in the message tells which entry is empty.
                QVERIFY2(!en->isEmpty(), qPrintable(QString::number(n)));
                ++count;
            }
        }
        QCOMPARE(count, 84); // 93 numbers, of which 24, 26-29, 57, 63, 73 and 74 are unused
        // 24 is one of the gaps, and 194 lies past the German range.
        QVERIFY(!TextTable::entry(24));
        QVERIFY(!TextTable::entry(194));
    }

    void exactTexts_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        // The rows pin down texts whose details are easy to lose: a backslash, a doubled blank,
        // leading and trailing blanks, umlauts, ß and the & in menu captions.
        QTest::newRow("help file") << 1 << "\\ferrydisk.chm";
        QTest::newRow("help file de") << 101 << "\\ferrydisk_de.chm";
        QTest::newRow("two blanks") << 5 << "Receive file (binary),  filesize must fit!";
        QTest::newRow("trailing blank") << 6 << "Settings: ";
        QTest::newRow("umlaut ampersand") << 111 << QString::fromUtf8("&Öffne Log Datei");
        QTest::newRow("sharp s") << 112 << QString::fromUtf8("S&chließe Log Datei");
        QTest::newRow("leading blank") << 62 << " for";
        QTest::newRow("leading blank de") << 162 << QString::fromUtf8(" für");
        QTest::newRow("until cancelled") << 51 << "until cancelled";
        QTest::newRow("bis Abbruch") << 151 << "bis Abbruch";
        QTest::newRow("buffer") << 91 << "There is still data in the buffer (at least ";
        QTest::newRow("not found de") << 181 << " nicht gefunden";
    }
    void exactTexts() {
        QFETCH(int, number);
        QFETCH(QString, text);
        // value_or(QString()) turns a missing entry into an empty string, so it fails as a plain
        // mismatch.
        QCOMPARE(TextTable::entry(number).value_or(QString()), text);
    }

    // The numbered texts, word for word, blank for blank, against the reference table
    // kept beside the tests (text 76's wording is the program's own).
    void numberedTextsMatchTheReference() {
        // TEXTS_REFERENCE must expand to a string literal naming the reference file.
        QFile reference(QStringLiteral(TEXTS_REFERENCE));
        QVERIFY(reference.open(QIODevice::ReadOnly));
        QList<int> listed;
        // Empty lines, including the one after a final newline, and lines starting with # are
        // skipped.
        for (const QByteArray& line : reference.readAll().split('\n')) {
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            // Fields are split on tabs, so a tab inside a text would change the count and fail
            // here.
            const QList<QByteArray> f = line.split('\t');
            QCOMPARE(f.size(), 3);
            const int n = f[0].toInt();
            listed << n;
            QCOMPARE(TextTable::entry(n).value_or(QString()), QString::fromUtf8(f[1]));
            QCOMPARE(TextTable::entry(n + 100).value_or(QString()), QString::fromUtf8(f[2]));
        }
        QVERIFY(!listed.isEmpty());
        // An entry exists exactly when the reference lists its number, except 76, which the table
        // holds although the reference leaves it out.
        for (int n = 1; n <= 93; ++n)
            QCOMPARE(TextTable::entry(n).has_value(), listed.contains(n) || n == 76);
        QVERIFY(!TextTable::entry(76).value_or(QString()).isEmpty());
        // Text 76 must be present and must not equal entry 176.
        QVERIFY(TextTable::entry(76) != TextTable::entry(176));
    }

    // Every text by name exists in both languages, and differs between them unless it is
    // one of these, whose wording is the same in both on purpose (names of the port's
    // properties and events, flow names, captions fixed for both). A German text left
    // out by mistake is not among them, so it fails here.
    static const QList<T>& sameOnPurpose() {
        // A function-local static: it is built on the first call and returned by reference on
        // later ones.
        static const QList<T> names{T::MenuPort,
                                    T::MenuAmiga, // the machine's name
                                    T::StatusPanel,
                                    T::StatusPanelCaption,
                                    T::SettingsPanelCaption,
                                    T::TransferStatus,
                                    T::DataCannotBeSent,
                                    T::MenuExit,
                                    T::MenuLineDiagnostics,
                                    T::MenuInputLen,
                                    T::MenuRThreshold,
                                    T::MenuSThreshold,
                                    T::MenuParityReplace,
                                    T::MenuDtrEnable,
                                    T::MenuCdHolding,
                                    T::MenuCtsHolding,
                                    T::MenuDsrHolding,
                                    T::PortLabel,
                                    T::BaudrateFrame,
                                    T::EchoFrame,
                                    T::Ok,
                                    T::StopBitsLabel,
                                    T::DesignFrame,
                                    T::FlowXonXoff,
                                    T::FlowRtsCts,
                                    T::FlowXonRts,
                                    T::EventCts,
                                    T::EventDsr,
                                    T::EventCd,
                                    T::EventRing,
                                    T::EventEof,
                                    T::ErrorBreak,
                                    T::ErrorCtsTimeout,
                                    T::ErrorDsrTimeout,
                                    T::ErrorFrame,
                                    T::ErrorOverrun,
                                    T::ErrorCdTimeout,
                                    T::ErrorRxOver,
                                    T::ErrorRxParity,
                                    T::ErrorTxFull,
                                    T::ErrorDcb,
                                    T::ErrorUnknown,
                                    T::PromptInputLen,
                                    T::PromptRThreshold,
                                    T::PromptSThreshold,
                                    T::PromptParityReplace,
                                    T::CaptionInputLen,
                                    T::CaptionRThreshold,
                                    T::CaptionSThreshold,
                                    T::CaptionParityReplace,
                                    T::ReadOutCd,
                                    T::ReadOutCts,
                                    T::ReadOutDsr,
                                    T::True,
                                    T::False,
                                    T::StartTrackName,
                                    T::EndTrackName,
                                    T::NoHelp,
                                    T::RateDone,
                                    T::RateBytesPerSecond,
                                    T::DiskOfs,
                                    T::DiskFfs,
                                    T::DiskOfsIntl,
                                    T::DiskFfsIntl,
                                    T::ContentsName,
                                    T::FindingIn};
        return names;
    }
    void everyNamedText_data() {
        QTest::addColumn<int>("id");
        // One row per id from texts::all(), named by the id's number.
        for (T id : texts::all())
            QTest::addRow("%d", int(id)) << int(id);
    }
    void everyNamedText() {
        QFETCH(int, id);
        const QString en = texts::get(T(id), Language::English);
        const QString de = texts::get(T(id), Language::German);
        QVERIFY(!en.isEmpty());
        QVERIFY(!de.isEmpty());
        // The comparison works both ways: a listed id whose two languages differ fails just like
        // an unlisted one whose languages match. The message shows both texts joined by |.
        QVERIFY2((en == de) == sameOnPurpose().contains(T(id)), qPrintable(en + u'|' + de));
        // Both languages must hold the same number of % signs, so a format marker lost in one of
        // them is caught.
        QCOMPARE(en.count(QStringLiteral("%")), de.count(QStringLiteral("%")));
        // Ids below 100 must agree with the numbered table for the same number, in each language.
        if (id < 100) {
            QCOMPARE(en, TextTable::text(Language::English, id));
            QCOMPARE(de, TextTable::text(Language::German, id));
        }
    }

    void languagesReadTheirHalf() {
        // text() takes one number for both languages and returns that language's wording of it.
        QCOMPARE(TextTable::text(Language::English, 2), QStringLiteral("&Send"));
        QCOMPARE(TextTable::text(Language::German, 2), QStringLiteral("&Senden"));
        QCOMPARE(TextTable::text(Language::German, 59), QStringLiteral("Transfer abgebrochen!"));
    }
};

// Only data is tested, so no GUI application is created.
QTEST_GUILESS_MAIN(TestTextTable)
#include "tst_texttable.moc"
