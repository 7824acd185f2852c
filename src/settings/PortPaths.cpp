/*
 * Maps port numbers to device paths and lists the serial devices present. A mapping in the "Ports"
 * group wins over the default ttyS name. discover() builds three runs and joins them in order:
 * by-id names, USB and ACM names, then the ttyS ports that sysfs reports as backed by a UART.
 */
#include "PortPaths.h"

#include "SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace portpaths {

QString defaultPath(int port) {
    // Port numbers count from 1 and ttyS devices from 0: port 1 is /dev/ttyS0.
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
}

QString keyFor(int port) {
    return QStringLiteral("Com%1").arg(port);
}

QString pathFor(const SettingsStore& store, int port) {
    // A mapping of blanks only counts as no mapping.
    const QString mapped = store.value(keys::kPorts, keyFor(port)).trimmed();
    return mapped.isEmpty() ? defaultPath(port) : mapped;
}

bool setPathFor(SettingsStore& store, int port, const QString& path) {
    // This writes the file at once, because the store's setValue also saves.
    return store.setValue(keys::kPorts, keyFor(port), path);
}

QStringList discover(const QString& devRoot, const QString& sysRoot) {
    QStringList found;
    const QDir byId(devRoot + QStringLiteral("/serial/by-id"));
    // QDir::System lets device nodes and links to them through, which a plain file filter would
    // leave out.
    for (const QString& name : byId.entryList(QDir::System | QDir::Files, QDir::Name))
        found << byId.filePath(name);

    const QDir dev(devRoot);
    for (const QString& name : dev.entryList({QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")},
                                             QDir::System | QDir::Files, QDir::Name))
        found << dev.filePath(name);

    // ttyS entries exist for every possible port; only those with a UART behind them
    // (sysfs "type" other than 0) are real.
    const QDir sys(sysRoot);
    QStringList uarts;
    for (const QString& name : sys.entryList({QStringLiteral("ttyS*")},
                                             QDir::Dirs | QDir::System | QDir::NoDotAndDotDot)) {
        QFile type(sys.filePath(name) + QStringLiteral("/type"));
        // A ttyS entry without a readable type file, or without a node under devRoot, is left out.
        if (type.open(QIODevice::ReadOnly) && type.readAll().trimmed() != "0" &&
            QFileInfo::exists(dev.filePath(name)))
            uarts << dev.filePath(name);
    }
    std::sort(uarts.begin(), uarts.end(), [](const QString& a, const QString& b) {
        // Shorter names sort first, so ttyS2 comes before ttyS10, which a plain text sort would
        // reverse.
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return found + uarts;
}

} // namespace portpaths
