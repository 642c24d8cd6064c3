#include "app/running_window.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

#include <utility>

#include "shell/log.h"

namespace quorvane {
namespace {

const QByteArray kRequest = "raise\n";
const QByteArray kAnswer = "raised\n";
constexpr int kAnswerWaitMs = 3000;

QString SocketPath(const QString& dataFolder) { return QDir(dataFolder).filePath(QStringLiteral("Vantel.socket")); }

}  // namespace

TRunningWindowListener::TRunningWindowListener(const QString& dataFolder, std::function<void()> bringToFront,
                                               QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)), bringToFront_(std::move(bringToFront)) {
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
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      if (!socket->canReadLine()) return;
      if (socket->readLine() != kRequest) {
        socket->disconnectFromServer();
        return;
      }
      bringToFront_();
      socket->write(kAnswer);
      socket->flush();
      socket->disconnectFromServer();
    });
  }
}

bool BringRunningWindowToFront(const QString& dataFolder) {
  QLocalSocket socket;
  socket.connectToServer(SocketPath(dataFolder));
  if (!socket.waitForConnected(kAnswerWaitMs)) return false;
  socket.write(kRequest);
  if (!socket.waitForBytesWritten(kAnswerWaitMs)) return false;
  while (!socket.canReadLine()) {
    if (!socket.waitForReadyRead(kAnswerWaitMs)) return false;
  }
  return socket.readLine() == kAnswer;
}

}  // namespace quorvane
