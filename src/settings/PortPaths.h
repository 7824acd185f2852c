#pragma once

#include <QString>
#include <QStringList>

class SettingsStore;

// Port numbers 1-16 name devices: Com N is /dev/ttyS<N-1> unless the group "Ports"
// of the settings file maps it elsewhere (Com1=/dev/ttyUSB0).
namespace portpaths {

QString defaultPath(int port);
// The key of the group "Ports" for a port number: "Com1".
QString keyFor(int port);
QString pathFor(const SettingsStore& store, int port);
bool setPathFor(SettingsStore& store, int port, const QString& path);

// Serial devices on this machine, found without opening any of them: stable names
// under /dev/serial/by-id, USB and ACM adapters, and the ttyS ports that sysfs shows
// backed by a real UART. The roots are parameters so that tests can use a fake tree.
QStringList discover(const QString& devRoot = QStringLiteral("/dev"),
                     const QString& sysRoot = QStringLiteral("/sys/class/tty"));

} // namespace portpaths
