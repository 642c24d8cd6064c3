/*
 * Runs TUpdateCheck against local HTTP servers and checks when its flag that a newer build exists
 * is set, kept or cleared. The parameterised cases give one answer, sometimes after an earlier
 * answer of 40000 that already set the flag; with these answers 37000 reads as not newer and 37001
 * as newer. Other tests check the request line and agent header, a missing or unreachable server,
 * Abort, two flooding servers, and reading the server address from Vantel.ini. FloodingServer
 * writes its next block only once the last one has left its buffer, so its byte count shows how
 * far the client kept reading.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>

#include "shell/client_routines.h"
#include "app/update_check.h"
#include "update_server.h"
#include "widget_test_environment.h"

namespace quorvane {
namespace {

using testing::UpdateFile;
using testing::UpdateServer;

QString LocalUpdateFile() { return GetTempFolder() + QStringLiteral("/Quorvane.ini"); }

struct CheckCase {
  const char* name;
  bool updateKnownBefore;  // a previous check of this run found a newer build
  int status;
  QByteArray body;
  bool expected;
};

class UpdateCheckAnswer : public ::testing::TestWithParam<CheckCase> {};

TEST_P(UpdateCheckAnswer, SetsTheFlagOnlyFromAReadableUpdateFile) {
  const CheckCase& check = GetParam();
  UpdateServer server;
  TUpdateCheck updateCheck(server.Url());
  // An answer of 40000 sets the flag first, so the second answer shows whether it clears the flag
  // (a file without the section) or keeps it (an error status).
  if (check.updateKnownBefore) {
    server.Respond(200, UpdateFile("40000"));
    updateCheck.CheckForUpdate();
    ASSERT_TRUE(updateCheck.NewUpdateExist());
  }
  server.Respond(check.status, check.body);
  updateCheck.CheckForUpdate();
  EXPECT_EQ(updateCheck.NewUpdateExist(), check.expected);
  // The local copy under GetTempFolder must be gone after every check, whatever the answer was.
  EXPECT_FALSE(QFileInfo::exists(LocalUpdateFile())) << "the temporary update file stays behind";
}

// Pads the update file with ';' to exactly kUpdateResponseLimit bytes; if the file were 30 bytes,
// 30 fewer pad bytes than the limit are added, and kOversized is one byte more than the limit.
const QByteArray kAtTheLimit = UpdateFile("37001") + QByteArray(kUpdateResponseLimit - UpdateFile("37001").size(), ';');
const QByteArray kOversized = kAtTheLimit + ';';

// The lambda turns each case's name into the test's name suffix.
INSTANTIATE_TEST_SUITE_P(
    Answers, UpdateCheckAnswer,
    ::testing::Values(CheckCase{"RunningBuild", false, 200, UpdateFile("37000"), false},
                      CheckCase{"NewerBuild", false, 200, UpdateFile("37001"), true},
                      CheckCase{"NoSectionForgetsAnEarlierFind", true, 200, "[Other]\r\nBuild=99999\r\n", false},
                      CheckCase{"BuildNotANumber", false, 200, UpdateFile("neu"), false},
                      CheckCase{"ErrorStatusKeepsFalse", false, 404, UpdateFile("37001"), false},
                      CheckCase{"ErrorStatusKeepsAnEarlierFind", true, 500, UpdateFile("1"), true},
                      CheckCase{"BodyAtTheLimitIsRead", false, 200, kAtTheLimit, true},
                      CheckCase{"BodyOverTheLimitIsRefused", false, 200, kOversized, false}),
    [](const ::testing::TestParamInfo<CheckCase>& param) { return std::string(param.param.name); });

TEST(UpdateCheck, AsksForTheUpdateFileWithTheAgentName) {
  UpdateServer server;
  server.Respond(200, UpdateFile("37001"));
  // The base URL ends in a slash, yet the path checked below starts with exactly one.
  TUpdateCheck updateCheck(server.Url() + QStringLiteral("/"));
  updateCheck.CheckForUpdate();
  const QByteArray request = server.LastRequest();
  EXPECT_TRUE(request.startsWith("GET /info/quorvane.info HTTP/1.1\r\n")) << request.toStdString();
  EXPECT_TRUE(request.contains("\r\nUser-Agent: Quorvane Update Agent \r\n")) << request.toStdString();
}

TEST(UpdateCheck, EndsSilentlyWithoutServerOrConnection) {
  // With an empty server address the check ends at once and the flag stays false.
  TUpdateCheck withoutServer{QString()};
  withoutServer.CheckForUpdate();
  EXPECT_FALSE(withoutServer.NewUpdateExist());

  // Listening and then closing yields a local port that is known to be free, so the connection is
  // refused.
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
  const quint16 port = closed.serverPort();
  closed.close();
  TUpdateCheck unreachable(QStringLiteral("http://127.0.0.1:%1").arg(port));
  unreachable.CheckForUpdate();
  EXPECT_FALSE(unreachable.NewUpdateExist());
}

TEST(UpdateCheck, AbortEndsTheWaitForASilentServer) {
  QTcpServer silent;  // takes the connection and never answers
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  TUpdateCheck updateCheck(QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort()));
  // The timer can fire only if CheckForUpdate runs an event loop while it waits; the 5000 ms bound
  // shows that Abort ended the wait.
  QTimer::singleShot(100, [&updateCheck] { updateCheck.Abort(); });
  QElapsedTimer waited;
  waited.start();
  updateCheck.CheckForUpdate();
  EXPECT_LT(waited.elapsed(), 5000);
  EXPECT_FALSE(updateCheck.NewUpdateExist());
}

// A server that answers with more than any update file: an endless chunked
// body or endless header lines, written as fast as the client takes them, up
// to kGiveUp bytes. A client that stops reading leaves most of it unsent.
class FloodingServer {
 public:
  enum class Flood { ChunkedBody, Headers };
  static constexpr qint64 kGiveUp = 512LL * 1024 * 1024;

  // Every accepted socket gets its own handlers and is deleted after it disconnects.
  explicit FloodingServer(Flood flood) : flood_(flood) {
    EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Start(socket); });
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] { Feed(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }

  QString Url() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
  qint64 Sent() const { return sent_; }

 private:
  // started_ is shared by the whole server, so only the first full request (one that contains a
  // blank line) starts a flood.
  void Start(QTcpSocket* socket) {
    if (started_ || !socket->readAll().contains("\r\n\r\n")) return;
    started_ = true;
    // The header flood sends no blank line after its first header, so the response never reaches
    // its body and header lines keep coming.
    Write(socket, flood_ == Flood::ChunkedBody ? "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                               : "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n");
  }

  // Writes only once the last block has left the buffer, so data goes out no faster than the
  // client takes it; at kGiveUp (512 MiB) the server hangs up.
  void Feed(QTcpSocket* socket) {
    if (socket->bytesToWrite() > 0 || socket->state() != QAbstractSocket::ConnectedState) return;
    if (sent_ >= kGiveUp) {
      socket->disconnectFromHost();
      return;
    }
    // Hex 4000 is 16384 bytes of ';' per chunk, and no closing zero-length chunk is ever sent; a
    // header block is 160 lines of 112 bytes, or 17920 bytes.
    static const QByteArray chunk = "4000\r\n" + QByteArray(0x4000, ';') + "\r\n";
    static const QByteArray header = QByteArray("X-Filler: " + QByteArray(100, 'x') + "\r\n").repeated(160);
    Write(socket, flood_ == Flood::ChunkedBody ? chunk : header);
  }

  // Counts the bytes the socket accepted for sending, not what the client has read.
  void Write(QTcpSocket* socket, const QByteArray& bytes) { sent_ += socket->write(bytes); }

  QTcpServer server_;
  Flood flood_;
  bool started_ = false;
  qint64 sent_ = 0;
};

// Neither an endless body nor endless headers can make the window hold more
// than a bounded amount: the check stops taking data and ends with no update.
TEST(UpdateCheck, EndsAFloodingServerEarly) {
  // A fresh server for each kind of flood, so started_ and sent_ start again at zero.
  for (const auto flood : {FloodingServer::Flood::ChunkedBody, FloodingServer::Flood::Headers}) {
    FloodingServer server(flood);
    TUpdateCheck updateCheck(server.Url());
    updateCheck.CheckForUpdate();
    EXPECT_FALSE(updateCheck.NewUpdateExist());
    // Above the limit proves the flood got going; below 64 MiB proves the check stopped long
    // before kGiveUp.
    EXPECT_GT(server.Sent(), kUpdateResponseLimit) << "the flood never started";
    // What the check took, plus what the loopback socket buffers hold.
    EXPECT_LT(server.Sent(), 64 * 1024 * 1024) << "the check read on past its limit, flood " << static_cast<int>(flood);
    EXPECT_FALSE(QFileInfo::exists(LocalUpdateFile()));
  }
}

TEST(UpdateCheck, TakesTheServerFromVantelIni) {
  QDir().mkpath(DataFolder());
  QFile ini(DataFolder() + QStringLiteral("/Vantel.ini"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  // Several sections, CRLF line ends, and a key and value padded with spaces; only the trimmed url
  // under [update] must come back.
  ini.write("[BACKUP]\r\nPath=/tmp\r\n[update]\r\n url = http://127.0.0.1:8080 \r\n");
  ini.close();
  EXPECT_EQ(ReadUpdateServerUrl(), QStringLiteral("http://127.0.0.1:8080"));
  // With the file gone, there is no address.
  ini.remove();
  EXPECT_TRUE(ReadUpdateServerUrl().isEmpty());
}

}  // namespace
}  // namespace quorvane
