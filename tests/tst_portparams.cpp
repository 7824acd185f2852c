/*
 * Checks the helpers behind the serial settings: parsing and re-formatting the
 * "speed,parity,data,stop" string, splitting it into fields and building it back from dialog
 * fields, the flow-control names, the file-filter conversion, device discovery and the mapping of
 * port numbers to device paths. Most checks are table driven: each _data slot adds named rows and
 * the slot of the same name reads one row per run through QFETCH. The slots share no state.
 * discoverDevices and portMapping build their files in temporary directories, which are removed
 * when the test ends.
 */
#include "common/CommonDialog.h"
#include "serial/LineParams.h"
#include "settings/PortParams.h"
#include "settings/PortPaths.h"
#include "settings/SettingsStore.h"

#include <QtTest>

class TestPortParams : public QObject {
    Q_OBJECT
  private slots:
    // Each row gives an input, the string formatLineParams makes from the parsed result, and a
    // piece of the expected error text; a row with an empty second column must be refused.
    void parse_data() {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("reported"); // empty: refused
        QTest::addColumn<QString>("errorPart");
        QTest::newRow("default") << "9600,n,8,1"
                                 << "9600,n,8,1"
                                 << "";
        // Parity letters are accepted in either case and reported in lower case, so "E" comes back
        // as "e".
        QTest::newRow("upper parity") << "19200,E,7,2"
                                      << "19200,e,7,2"
                                      << "";
        QTest::newRow("mark") << "115200,M,8,1"
                              << "115200,m,8,1"
                              << "";
        QTest::newRow("space") << "2400,s,8,1"
                               << "2400,s,8,1"
                               << "";
        QTest::newRow("odd") << "300,o,7,1"
                             << "300,o,7,1"
                             << "";
        QTest::newRow("nonstandard speed") << "14400,n,8,1"
                                           << "14400,n,8,1"
                                           << "";
        // 1.5 stop bits is accepted with 5 data bits but refused with 8 data bits in the next row.
        QTest::newRow("1.5 stop with 5 bits") << "19200,n,5,1.5"
                                              << "19200,n,5,1.5"
                                              << "";
        QTest::newRow("1.5 stop with 8 bits") << "115200,n,8,1.5"
                                              << ""
                                              << "1.5 stop bits";
        QTest::newRow("4 data bits") << "9600,n,4,1"
                                     << ""
                                     << "4 data bits";
        QTest::newRow("9 data bits") << "9600,n,9,1"
                                     << ""
                                     << "data bits";
        // An empty parity field gives a message of its own, not the "Invalid parity" text for an
        // unknown letter.
        QTest::newRow("empty parity") << "9600,,8,1"
                                      << ""
                                      << "parity is missing";
        QTest::newRow("bad parity") << "9600,x,8,1"
                                    << ""
                                    << "Invalid parity";
        QTest::newRow("bad speed") << "fast,n,8,1"
                                   << ""
                                   << "Invalid speed";
        // Zero is refused like a speed that is not a number.
        QTest::newRow("zero speed") << "0,n,8,1"
                                    << ""
                                    << "Invalid speed";
        // With only three fields the message is about the comma-separated form, not about a
        // missing value.
        QTest::newRow("three fields") << "9600,n,8"
                                      << ""
                                      << "separated by commas";
        QTest::newRow("bad stop") << "9600,n,8,3"
                                  << ""
                                  << "stop bits";
    }
    void parse() {
        QFETCH(QString, settings);
        QFETCH(QString, reported);
        QFETCH(QString, errorPart);
        const LineParamsResult r = parseLineParams(settings);
        // A row with an empty "reported" value requires that parsing yields no params.
        QCOMPARE(r.params.has_value(), !reported.isEmpty());
        if (r.params)
            QCOMPARE(formatLineParams(*r.params), reported);
        else
            QVERIFY2(r.error.contains(errorPart), qPrintable(r.error));
    }

    void build_data() {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("settings");
        // buildSettings trims blanks and keeps only the first letter of the parity name, upper
        // case: " 19200 " and "Even" give "19200" and "E".
        QTest::newRow("plain") << QStringList{"9600", "None", "8", "1"} << "9600,N,8,1";
        QTest::newRow("blanks") << QStringList{" 19200 ", "Even", " 7", "1.5 "} << "19200,E,7,1.5";
        // An empty parity name leaves an empty field; parseLineParams refuses "9600,,8,1" (row
        // "empty parity" above).
        QTest::newRow("no parity") << QStringList{"9600", "", "8", "1"} << "9600,,8,1";
    }
    void build() {
        QFETCH(QStringList, fields);
        QFETCH(QString, settings);
        QCOMPARE(portparams::buildSettings(fields[0], fields[1], fields[2], fields[3]), settings);
    }

    void split_data() {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QStringList>("fields");
        // The 1.5 rows check that the decimal point in the stop-bit field comes through whole.
        QTest::newRow("1.5 five bits") << "19200,n,5,1.5" << QStringList{"19200", "n", "5", "1.5"};
        QTest::newRow("1.5 long speed")
            << "115200,n,8,1.5" << QStringList{"115200", "n", "8", "1.5"};
        QTest::newRow("plain") << "9600,e,7,2" << QStringList{"9600", "e", "7", "2"};
        QTest::newRow("short speed") << "110,n,8,1" << QStringList{"110", "n", "8", "1"};
    }
    void split() {
        QFETCH(QString, settings);
        QFETCH(QStringList, fields);
        const auto f = portparams::splitSettings(settings);
        QCOMPARE((QStringList{f.speed, f.parity, f.dataBits, f.stopBits}), fields);
    }

    // Index 0 is named per language; the German names checked for 1 and 3 are the same as the
    // English ones.
    void flowNames() {
        QCOMPARE(portparams::flowName(Language::English, 0), QStringLiteral("None"));
        QCOMPARE(portparams::flowName(Language::German, 0), QStringLiteral("Keines"));
        QCOMPARE(portparams::flowName(Language::German, 1), QStringLiteral("Xon/Xoff"));
        QCOMPARE(portparams::flowName(Language::English, 2), QStringLiteral("RTS/CTS"));
        QCOMPARE(portparams::flowName(Language::German, 3), QStringLiteral("Xon/RTS"));
    }

    void fileFilters_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("qt");
        // Each "description|pattern" pair becomes one Qt filter: the pattern's letters turn into
        // case-insensitive bracket groups, so "*.log" becomes "*.[lL][oO][gG]", and "*.*" becomes
        // "*".
        QTest::newRow("log") << "Log Files (*.LOG)|*.log|All Files (*.*)|*.*"
                             << QStringList{"Log Files (*.LOG) (*.[lL][oO][gG])",
                                            "All Files (*.*) (*)"};
        QTest::newRow("adf") << "AMIGA Disk Files (*.ADF)|*.adf"
                             << QStringList{"AMIGA Disk Files (*.ADF) (*.[aA][dD][fF])"};
    }
    void fileFilters() {
        QFETCH(QString, filter);
        QFETCH(QStringList, qt);
        QCOMPARE(CommonDialog::toQtFilters(filter), qt);
    }

    void discoverDevices() {
        // A made-up device tree: two stable names, an adapter, and two ttyS entries of
        // which only one has a UART behind it.
        QTemporaryDir root;
        QDir top(root.path());
        QVERIFY(top.mkpath(QStringLiteral("devroot/serial/by-id")));
        QDir dev(root.filePath(QStringLiteral("devroot")));
        auto touch = [](const QString& path, const QByteArray& content = {}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        };
        touch(dev.filePath(QStringLiteral("serial/by-id/usb-FTDI_FT232R-if00-port0")));
        touch(dev.filePath(QStringLiteral("ttyUSB0")));
        touch(dev.filePath(QStringLiteral("ttyS") + QString::number(0)));
        touch(dev.filePath(QStringLiteral("ttyS") + QString::number(1)));
        // tty1 is not a serial name and must not be listed.
        touch(dev.filePath(QStringLiteral("tty1")));
        for (int i : {0, 1}) {
            const QString name = QStringLiteral("sysroot/ttyS") + QString::number(i);
            QVERIFY(top.mkpath(name));
            // Each ttyS entry gets a sysroot folder with a "type" file; ttyS0 reads 4 and ttyS1
            // reads 0, and only ttyS0 is expected below.
            touch(root.filePath(name + QStringLiteral("/type")), i == 0 ? "4\n" : "0\n");
        }
        const QStringList found =
            portpaths::discover(dev.path(), root.filePath(QStringLiteral("sysroot")));
        // The order is fixed too: the by-id name first, then ttyUSB0, then ttyS0.
        QCOMPARE(found, (QStringList{
                            dev.filePath(QStringLiteral("serial/by-id/usb-FTDI_FT232R-if00-port0")),
                            dev.filePath(QStringLiteral("ttyUSB0")),
                            dev.filePath(QStringLiteral("ttyS") + QString::number(0))}));
    }

    void portMapping() {
        QTemporaryDir dir;
        // The store writes into the temporary directory, so the mapping set below is removed with
        // it.
        SettingsStore store(dir.filePath(QStringLiteral("t.conf")));
        // An unmapped port falls back to its default path.
        QCOMPARE(portpaths::pathFor(store, 3), portpaths::defaultPath(3));
        // Port numbers count from 1 and device numbers from 0: port 3 defaults to ttyS2.
        QVERIFY(portpaths::defaultPath(3).endsWith(QStringLiteral("ttyS") + QString::number(2)));
        QVERIFY(portpaths::setPathFor(store, 3, QStringLiteral("/dev/ttyUSB0")));
        QCOMPARE(portpaths::pathFor(store, 3), QStringLiteral("/dev/ttyUSB0"));
        // Setting a path for port 3 leaves port 4 on its default.
        QCOMPARE(portpaths::pathFor(store, 4), portpaths::defaultPath(4));
    }

    void lists() {
        // Sixteen speeds, from 110 up to 256000.
        QCOMPARE(portparams::speeds().size(), 16);
        QCOMPARE(portparams::speeds().first(), QStringLiteral("110"));
        QCOMPARE(portparams::speeds().last(), QStringLiteral("256000"));
        QCOMPARE(portparams::parities(), (QStringList{"Even", "Odd", "None", "Mark", "Space"}));
        QCOMPARE(portparams::stopBits(), (QStringList{"1", "1.5", "2"}));
        // Port names are "Com" followed by the number, with no zero padding.
        QCOMPARE(portparams::portName(16), QStringLiteral("Com16"));
    }
};

// Runs without a GUI because none of these checks creates a widget.
QTEST_GUILESS_MAIN(TestPortParams)
#include "tst_portparams.moc"
