// The running window's local socket against real clients: a second start is
// answered, and a client that sends endless bytes, nothing at all, or comes
// in crowds is dropped and logged before it costs the window anything.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <memory>
#include <vector>

#include "app/running_window.h"
#include "shell/client_routines.h"

namespace quorvane {
namespace {

// Reads the whole log, or gives an empty string if the file cannot be opened, so a missing log
// makes the contains checks fail instead of the test stopping; SetUp deletes the log so each test
// sees only its own lines.
QString Log() {
  QFile file(DataFolder() + QStringLiteral("/Vantel.log"));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString SocketPath() { return DataFolder() + QStringLiteral("/Vantel.socket"); }

// EXPECT rather than ASSERT, since an ASSERT cannot return a value from a helper; a failed connect
// is recorded and the unconnected socket is still handed back.
std::unique_ptr<QLocalSocket> Connected() {
  auto socket = std::make_unique<QLocalSocket>();
  socket->connectToServer(SocketPath());
  EXPECT_TRUE(socket->waitForConnected(3000));
  return socket;
}

// qWaitFor keeps the event loop turning, which lets the listener in this same process run its
// timers and reads; it returns true as soon as the listener has closed the socket.
bool DroppedWithin(QLocalSocket& socket, int ms) {
  return QTest::qWaitFor([&] { return socket.state() == QLocalSocket::UnconnectedState; }, ms);
}

class RunningWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { QFile::remove(DataFolder() + QStringLiteral("/Vantel.log")); }

  int raised_ = 0;
};

TEST_F(RunningWindowTest, ASecondStartIsAnsweredAndTheSocketIsTheUsersAlone) {
  const TRunningWindowListener listener(DataFolder(), [this] { ++raised_; });
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(SocketPath()).constData(), &info), 0);
  // No group or other permission bits on the socket file, so only its owner can connect.
  EXPECT_EQ(info.st_mode & 077, 0u);
  auto client = Connected();
  client->write("raise\n");
  ASSERT_TRUE(QTest::qWaitFor([&] { return client->canReadLine(); }, 3000));
  EXPECT_EQ(client->readLine(), QByteArray("raised\n"));
  EXPECT_EQ(raised_, 1);
}

TEST_F(RunningWindowTest, ClientsThatSendTooMuchTooLittleOrTheWrongThingAreDropped) {
  // The expected message "within 300 ms" ties 300 to the wait for a request, and the 1 MiB case
  // lies far beyond 4096 bytes.
  const TLocalClientLimits limits{4096, 300, 16};
  const TRunningWindowListener listener(
      DataFolder(), [this] { ++raised_; }, limits);
  const struct {
    QByteArray sent;
    const char* logged;
  } cases[] = {
      {QByteArray(1 << 20, 'x'), "without a line end"},
      {QByteArray(), "sent no request within 300 ms"},
      {QByteArray("rais"), "sent no request within 300 ms"},
      {QByteArray("hello\n"), "sent something other than a request"},
  };
  // Each case gets a fresh client, and the log keeps growing across the cases, so each check looks
  // for its text in everything logged so far.
  for (const auto& c : cases) {
    auto client = Connected();
    client->write(c.sent);
    EXPECT_TRUE(DroppedWithin(*client, 3000)) << c.logged;
    EXPECT_TRUE(Log().contains(QString::fromUtf8(c.logged))) << Log().toStdString();
  }
  EXPECT_EQ(raised_, 0);
}

TEST_F(RunningWindowTest, AfterTheCapFurtherClientsAreRefusedUntilOthersLeave) {
  const TLocalClientLimits limits{4096, 60000, 4};
  const TRunningWindowListener listener(
      DataFolder(), [this] { ++raised_; }, limits);
  std::vector<std::unique_ptr<QLocalSocket>> idle;
  for (int i = 0; i < 4; ++i) idle.push_back(Connected());
  // Gives the listener time to accept the four idle clients, so the cap is full before the crowd
  // arrives.
  QTest::qWait(100);
  std::vector<std::unique_ptr<QLocalSocket>> crowd;
  for (int i = 0; i < 20; ++i) crowd.push_back(Connected());
  for (auto& client : crowd) EXPECT_TRUE(DroppedWithin(*client, 3000));
  for (auto& client : idle) EXPECT_EQ(client->state(), QLocalSocket::ConnectedState);
  // Exactly one line, so twenty refusals do not add twenty lines to the log.
  EXPECT_EQ(Log().count(QStringLiteral("further ones are refused")), 1) << Log().toStdString();

  // Destroying the idle sockets disconnects them; the listener then reports how many it refused
  // and has room again, which the raise below proves.
  idle.clear();
  ASSERT_TRUE(QTest::qWaitFor([] { return Log().contains(QStringLiteral("20 clients were refused")); }, 3000))
      << Log().toStdString();
  auto client = Connected();
  client->write("raise\n");
  ASSERT_TRUE(QTest::qWaitFor([&] { return client->canReadLine(); }, 3000));
  EXPECT_EQ(client->readLine(), QByteArray("raised\n"));
}

}  // namespace
}  // namespace quorvane
