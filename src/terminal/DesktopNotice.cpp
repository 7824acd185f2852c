/*
 * Shows a notice through the freedesktop notification service on the session bus when that service
 * is registered. Otherwise it asks the window manager to draw attention to the given window.
 */
#include "DesktopNotice.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QVariantMap>

namespace desktopnotice {

void tell(QWidget* window, const QString& summary, const QString& body) {
    const QString service = QStringLiteral("org.freedesktop.Notifications");
    QDBusConnection bus = QDBusConnection::sessionBus();
    // All three must hold: a connected bus, its interface, and the service registered. If any
    // fails, the code falls through to the alert.
    if (bus.isConnected() && bus.interface() &&
        bus.interface()->isServiceRegistered(service).value()) {
        QDBusMessage notify = QDBusMessage::createMethodCall(
            service, QStringLiteral("/org/freedesktop/Notifications"), service,
            QStringLiteral("Notify"));
        // The icon and the entry the desktop knows the program by, as installed.
        const QString id = QGuiApplication::desktopFileName();
        // Notify's arguments are the app name and replaces-id 0 (a new notice), then icon,
        // summary, body, no actions, hints, and timeout -1 (the server's default).
        notify << QStringLiteral("Trackferry") << quint32(0) << id << summary << body
               << QStringList() << QVariantMap{{QStringLiteral("desktop-entry"), id}} << qint32(-1);
        // NoBlock does not wait for the reply, so the caller continues at once.
        bus.call(notify, QDBus::NoBlock);
        return;
    }
    QApplication::alert(window);
}

} // namespace desktopnotice
