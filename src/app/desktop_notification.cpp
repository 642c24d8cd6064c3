#include "app/desktop_notification.h"

#ifdef QUORVANE_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QVariantMap>
#endif

namespace quorvane {

#ifdef QUORVANE_HAVE_DBUS
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");

}  // namespace

bool NotifyDesktop(const QString& summary, const QString& body) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || !bus.interface()) return false;
  // A server may also be started by the bus on the first call.
  if (!bus.interface()->isServiceRegistered(kService) &&
      !bus.interface()->activatableServiceNames().value().contains(kService))
    return false;
  QDBusMessage notify = QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/Notifications"),
                                                       kService, QStringLiteral("Notify"));
  notify << QStringLiteral("Quorvane") << 0u << QStringLiteral("quorvane") << summary << body << QStringList()
         << QVariantMap() << -1;
  // Not waited for: a slow server must not hold up the window.
  return bus.send(notify);
}
#else
bool NotifyDesktop(const QString&, const QString&) { return false; }
#endif

}  // namespace quorvane
