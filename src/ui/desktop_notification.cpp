/*
 * Sends one message over the session bus and waits for the service's answer, reporting false when
 * the bus, the service or the call fails.
 */
#include "ui/desktop_notification.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QGuiApplication>
#include <QStringList>
#include <QVariantMap>

namespace vela {

bool NotifyDesktop(const QString& summary, const QString& body) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusInterface service("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                         "org.freedesktop.Notifications", bus);
  if (!service.isValid()) return false;
  const QVariantMap hints{{"desktop-entry", QGuiApplication::desktopFileName()}};
  // The 0u replaces no earlier notification, and -1 leaves the display time to the service.
  const QDBusReply<uint> reply =
      service.call("Notify", QGuiApplication::applicationDisplayName(), 0u, QGuiApplication::desktopFileName(), summary,
                   body, QStringList(), hints, -1);
  // Valid only if the call succeeded and returned an unsigned id.
  return reply.isValid();
}

}  // namespace vela
