/*
 * Answers a second start. The listener accepts local connections and gives each an idle timer and
 * a read buffer capped at LineBytes. On the exact line kRequest it runs bringToFront, writes
 * kAnswer and disconnects; anything else is dropped and logged. BringRunningWindowToFront is the
 * client side and waits up to kAnswerWaitMs at each step.
 */
#include "app/running_window.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <utility>

#include "shell/log.h"

namespace quorvane {
namespace {

const QByteArray kRequest = "raise\n";
const QByteArray kAnswer = "raised\n";
constexpr int kAnswerWaitMs = 3000;

// Stopping the socket's timer children keeps the idle timeout from firing on a socket that has
// already been answered or dropped.
void StopWaiting(QLocalSocket* socket) {
  for (QTimer* idle : socket->findChildren<QTimer*>()) idle->stop();
}

QString SocketPath(const QString& dataFolder) { return QDir(dataFolder).filePath(QStringLiteral("Vantel.socket")); }

}  // namespace

TRunningWindowListener::TRunningWindowListener(const QString& dataFolder, std::function<void()> bringToFront,
                                               const TLocalClientLimits& limits, QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)), bringToFront_(std::move(bringToFront)), limits_(limits) {
  // The caller holds the data folder's lock: a socket file left there belongs to a program that died.
  QLocalServer::removeServer(SocketPath(dataFolder));
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(SocketPath(dataFolder))) {
    WriteLogMsg(QStringLiteral("A second start cannot reach this window: ") + server_->errorString());
    return;
  }
  connect(server_, &QLocalServer::newConnection, this, &TRunningWindowListener::Answer);
}

TRunningWindowListener::~TRunningWindowListener() { server_->close(); }

void TRunningWindowListener::Answer() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // open_ counts the sockets still alive; Closed lowers it when one is destroyed, so a slot
    // frees up as soon as a client goes away.
    if (open_ >= limits_.Connections) {
      Refuse(socket);
      continue;
    }
    ++open_;
    connect(socket, &QObject::destroyed, this, &TRunningWindowListener::Closed);
    // Qt would otherwise keep reading whatever arrives while waiting for a line end.
    socket->setReadBufferSize(limits_.LineBytes);
    auto* idle = new QTimer(socket);
    idle->setSingleShot(true);
    connect(idle, &QTimer::timeout, this,
            [this, socket] { Drop(socket, QStringLiteral("sent no request within %1 ms").arg(limits_.IdleMs)); });
    idle->start(limits_.IdleMs);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
    // Bytes that arrived before readyRead was connected would not raise that signal again, so they
    // are read at once.
    if (socket->bytesAvailable() > 0) Read(socket);
  }
}

void TRunningWindowListener::Read(QLocalSocket* socket) {
  if (!socket->canReadLine()) {
    // The read buffer holds at most LineBytes, so a full buffer with no line end can never become
    // a line. With the default 4096, a client that sends 4096 bytes without a newline is dropped.
    if (socket->bytesAvailable() >= limits_.LineBytes)
      Drop(socket, QStringLiteral("sent %1 bytes without a line end").arg(socket->bytesAvailable()));
    return;
  }
  // Only the exact line "raise\n" is a request; any other line is dropped.
  if (socket->readLine(limits_.LineBytes + 1) != kRequest) {
    Drop(socket, QStringLiteral("sent something other than a request"));
    return;
  }
  StopWaiting(socket);
  bringToFront_();
  socket->write(kAnswer);
  socket->flush();
  socket->disconnectFromServer();
}

void TRunningWindowListener::Drop(QLocalSocket* socket, const QString& reason) {
  WriteLogMsg(QStringLiteral("Local socket: a client was dropped, it ") + reason);
  StopWaiting(socket);
  socket->abort();
  socket->deleteLater();
}

// Told once per run of refusals, not once per connection.
void TRunningWindowListener::Refuse(QLocalSocket* socket) {
  if (refused_++ == 0) {
    WriteLogMsg(QStringLiteral("Local socket: %1 clients are connected, further ones are refused").arg(open_));
  }
  socket->abort();
  socket->deleteLater();
}

void TRunningWindowListener::Closed() {
  --open_;
  // The refusals are logged once room opens again, then reset, so the next run of refusals is told
  // afresh.
  if (refused_ > 0 && open_ < limits_.Connections) {
    WriteLogMsg(QStringLiteral("Local socket: %1 clients were refused").arg(refused_));
    refused_ = 0;
  }
}

bool BringRunningWindowToFront(const QString& dataFolder) {
  QLocalSocket socket;
  socket.connectToServer(SocketPath(dataFolder));
  if (!socket.waitForConnected(kAnswerWaitMs)) return false;
  socket.write(kRequest);
  if (!socket.waitForBytesWritten(kAnswerWaitMs)) return false;
  // The answer can arrive in pieces, so this waits until a whole line is buffered; each wait may
  // take up to kAnswerWaitMs.
  while (!socket.canReadLine()) {
    if (!socket.waitForReadyRead(kAnswerWaitMs)) return false;
  }
  return socket.readLine() == kAnswer;
}

}  // namespace quorvane
