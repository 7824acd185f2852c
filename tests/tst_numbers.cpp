/*
 * Tests the number helpers: lenient and strict reading of text, half-to-even rounding, 16- and
 * 32-bit range checks, conversion of text to booleans, elapsed-time formatting and the version
 * text. The lenient rows are run a second time under a decimal-comma locale, together with callers
 * in transfermath, to show the process locale does not change results. Each _data slot supplies
 * the rows its test slot takes with QFETCH.
 */
#include "DecimalComma.h"
#include "common/Clock.h"
#include "common/Numbers.h"
#include "common/Version.h"
#include "transfer/TransferMath.h"

#include <QtTest>

class TestNumbers : public QObject {
    Q_OBJECT
  private slots:
    // Blanks anywhere are skipped, so " 9 01\t1 2\n0" reads as 901120. Reading stops at the first
    // character that cannot continue the number, so "1,5" gives 1 and "+7x" gives 7. D marks an
    // exponent as E does, and a marker with no digits is ignored. &H and &O read hex and octal,
    // and "&O178" stops at 8, giving 1*8+7 = 15.
    void lenient_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("size with word") << "901120 bytes" << 901120.0;
        QTest::newRow("no number") << "until cancelled" << 0.0;
        QTest::newRow("try again") << "Try again" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("blanks inside") << " 9 01\t1 2\n0" << 901120.0;
        QTest::newRow("negative") << "-5" << -5.0;
        QTest::newRow("plus") << "+7x" << 7.0;
        QTest::newRow("fraction") << "2.5" << 2.5;
        QTest::newRow("leading point") << ".5" << 0.5;
        QTest::newRow("exponent E") << "1E3 bytes" << 1000.0;
        QTest::newRow("exponent D") << "2d2" << 200.0;
        QTest::newRow("exponent sign") << "25e-1" << 2.5;
        QTest::newRow("exponent without digits") << "3e" << 3.0;
        QTest::newRow("comma is not a point") << "1,5" << 1.0;
        QTest::newRow("hex") << "&H1F" << 31.0;
        QTest::newRow("hex lower") << "&hff" << 255.0;
        QTest::newRow("octal") << "&O17" << 15.0;
        QTest::newRow("octal stops at 8") << "&O178" << 15.0;
        QTest::newRow("ampersand alone") << "&X1" << 0.0;
        QTest::newRow("twelve digits") << "123456789012" << 123456789012.0;
        QTest::newRow("fraction with exponent") << "2.5e2" << 250.0;
        QTest::newRow("fraction above a half") << "1234.6" << 1234.6;
        // Overflow gives a signed infinity and underflow gives 0. Four hundred nines scaled by
        // 10^-2 is still near 10^398, beyond a double, so infinity.
        QTest::newRow("beyond a double") << "1e400" << qInf();
        QTest::newRow("below a double") << "1e-400" << 0.0;
        QTest::newRow("negative beyond a double") << "-1e999" << -qInf();
        QTest::newRow("many digits, negative exponent") << QString(400, u'9') + "e-2" << qInf();
    }
    void lenient() {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(numbers::readLenient(text), value);
    }

    // The desktop's locale must not change how a number reads: a German one has a
    // decimal comma, and C functions such as strtod follow it.
    void lenientUnderDecimalComma_data() { lenient_data(); }
    // DecimalCommaLocale is held for the whole test. If it cannot be set up, the test fails with
    // its reason rather than passing without the locale.
    void lenientUnderDecimalComma() {
        QFETCH(QString, text);
        QFETCH(double, value);
        DecimalCommaLocale german;
        QVERIFY2(german.ok(), qPrintable(german.why()));
        QCOMPARE(numbers::readLenient(text), value);
    }

    void callersUnderDecimalComma() {
        DecimalCommaLocale german;
        QVERIFY2(german.ok(), qPrintable(german.why()));
        // "1234.6 bytes" gives 1235 bytes, and trackValue turns 3.5 into 4 by half-to-even.
        // readStrict still refuses "1,5" even though the active locale uses a comma.
        QCOMPARE(transfermath::parseReceiveSize(QStringLiteral("2.5e2")).bytes, 250);
        QCOMPARE(transfermath::parseReceiveSize(QStringLiteral("1234.6 bytes")).bytes, 1235);
        QCOMPARE(transfermath::trackValue(QStringLiteral("3.5")), 4);
        QCOMPARE(numbers::readStrict(QStringLiteral("1.5")), std::optional<double>(1.5));
        QCOMPARE(numbers::readStrict(QStringLiteral("1,5")), std::nullopt);
    }

    void rounding_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("rounded");
        // Only exact halves go to the even neighbour: 0.5 to 0, 1.5 to 2, 2.5 to 2 and -2.5 to -2.
        // 2.6 and 2.4 round normally.
        QTest::newRow("2.5") << 2.5 << 2.0;
        QTest::newRow("3.5") << 3.5 << 4.0;
        QTest::newRow("-2.5") << -2.5 << -2.0;
        QTest::newRow("0.5") << 0.5 << 0.0;
        QTest::newRow("1.5") << 1.5 << 2.0;
        QTest::newRow("2.6") << 2.6 << 3.0;
        QTest::newRow("2.4") << 2.4 << 2.0;
    }
    void rounding() {
        QFETCH(double, value);
        QFETCH(double, rounded);
        QCOMPARE(numbers::roundHalfEven(value), rounded);
    }

    void widths() {
        // Rounding comes before the range check: 32767.4 rounds to 32767 and fits, while 32767.5
        // rounds to 32768 and is refused.
        QCOMPARE(numbers::toInt16(32767.4), std::optional<qint16>(32767));
        QVERIFY(!numbers::toInt16(32767.5)); // rounds to 32768
        QCOMPARE(numbers::toInt16(-32768), std::optional<qint16>(-32768));
        QVERIFY(!numbers::toInt16(-32769));
        QCOMPARE(numbers::toInt32(2147483647.0), std::optional<qint32>(2147483647));
        // 2^31 and infinity are both refused rather than wrapped or clamped.
        QVERIFY(!numbers::toInt32(2147483648.0));
        QVERIFY(!numbers::toInt32(123456789012.0));
        QVERIFY(!numbers::toInt32(std::numeric_limits<double>::infinity()));
    }

    void strict_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");
        // The whole text must be a number apart from surrounding blanks, with the &H prefix
        // allowed. A trailing word is refused here, though lenient reading accepts it.
        QTest::newRow("plain") << "3" << true << 3.0;
        QTest::newRow("blanks around") << " 3 " << true << 3.0;
        QTest::newRow("hex") << "&H3" << true << 3.0;
        QTest::newRow("trailing word") << "3 ports" << false << 0.0;
        QTest::newRow("word") << "abc" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
    }
    void strict() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, value);
        const auto r = numbers::readStrict(text);
        QCOMPARE(r.has_value(), valid);
        if (valid)
            QCOMPARE(*r, value);
    }

    void booleans_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected"); // -1: does not convert
        // Words match without regard to case, and a number converts by being zero or not, so "-1"
        // is true. Other words and empty text do not convert.
        QTest::newRow("True") << "True" << 1;
        QTest::newRow("false lower") << "false" << 0;
        QTest::newRow("number") << "-1" << 1;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("yes") << "yes" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void booleans() {
        QFETCH(QString, text);
        QFETCH(int, expected);
        const auto b = numbers::toBool(text);
        QCOMPARE(b.has_value(), expected >= 0);
        if (b)
            QCOMPARE(int(*b), expected);
    }

    void elapsed_data() {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "00:00:00";
        QTest::newRow("one") << qint64(1) << "00:00:01";
        // 3*3600 + 25*60 + 7 = 12307 seconds shows as 03:25:07.
        QTest::newRow("mixed") << qint64(3 * 3600 + 25 * 60 + 7) << "03:25:07";
        // Hours wrap at a day: 86461 seconds shows as 00:01:01.
        QTest::newRow("past a day") << qint64(86400 + 61) << "00:01:01";
    }
    void elapsed() {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(formatElapsed(seconds), text);
    }

    void versionText() {
        // A leading space, V, major.minor, a space, then r and a number.
        QVERIFY(QRegularExpression(QStringLiteral("^ V\\d+\\.\\d+ r\\d+$"))
                    .match(VersionText())
                    .hasMatch());
    }
};

QTEST_GUILESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
