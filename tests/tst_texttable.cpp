#include "text/TextTable.h"

#include <QtTest>

class TestTextTable : public QObject {
    Q_OBJECT
  private slots:
    void everyEnglishTextHasGerman() {
        int count = 0;
        for (int n = 1; n <= 93; ++n) {
            const auto en = TextTable::entry(n);
            QCOMPARE(TextTable::entry(n + 100).has_value(), en.has_value());
            if (en) {
                QVERIFY2(!en->isEmpty(), qPrintable(QString::number(n)));
                ++count;
            }
        }
        QCOMPARE(count, 84); // 93 numbers, of which 24, 26-29, 57, 63, 73 and 74 are unused
        QVERIFY(!TextTable::entry(24));
        QVERIFY(!TextTable::entry(194));
    }

    void exactTexts_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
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
        QCOMPARE(TextTable::entry(number).value_or(QString()), text);
    }

    void offsets() {
        QCOMPARE(TextTable::text(0, 2), QStringLiteral("&Send"));
        QCOMPARE(TextTable::text(100, 2), QStringLiteral("&Senden"));
        // An offset that is neither language reads English instead of nothing.
        QCOMPARE(TextTable::text(50, 2), QStringLiteral("&Send"));
        QCOMPARE(TextTable::text(-3, 59), QStringLiteral("Transfer cancelled!"));
    }
};

QTEST_GUILESS_MAIN(TestTextTable)
#include "tst_texttable.moc"
