// Desktop notifications on a session bus of the test's own (dbus-run-session):
// nothing without a notification server, the summary and body with one.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QVariantMap>

#include "app/desktop_notification.h"

namespace quorvane {
namespace {

// Stands in for the desktop's notification server.
class TNotificationServer : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  QString summary;
  QString body;
  int calls = 0;

 public slots:
  uint Notify(const QString&, uint, const QString&, const QString& shownSummary, const QString& shownBody,
              const QStringList&, const QVariantMap&, int) {
    summary = shownSummary;
    body = shownBody;
    ++calls;
    return 1;
  }
};

TEST(DesktopNotification, ShowsSummaryAndBodyOnlyWhenAServerRuns) {
  int argc = 1;
  char name[] = "notification_test";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  QDBusConnection bus = QDBusConnection::sessionBus();
  ASSERT_TRUE(bus.isConnected()) << "run under dbus-run-session";

  EXPECT_FALSE(NotifyDesktop(QStringLiteral("Das Dokument wurde gespeichert."), QStringLiteral("/tmp/a.pdf")));

  TNotificationServer server;
  // A second connection owns the name, as a separate server process would.
  QDBusConnection serverBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("server"));
  ASSERT_TRUE(serverBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                                       QDBusConnection::ExportAllSlots));
  ASSERT_TRUE(serverBus.registerService(QStringLiteral("org.freedesktop.Notifications")));

  EXPECT_TRUE(NotifyDesktop(QStringLiteral("Das Dokument wurde gespeichert."), QStringLiteral("/tmp/a.pdf")));
  QElapsedTimer timer;
  timer.start();
  while (server.calls == 0 && timer.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(server.calls, 1);
  EXPECT_EQ(server.summary, QStringLiteral("Das Dokument wurde gespeichert."));
  EXPECT_EQ(server.body, QStringLiteral("/tmp/a.pdf"));
}

}  // namespace
}  // namespace quorvane

#include "desktop_notification_test.moc"
