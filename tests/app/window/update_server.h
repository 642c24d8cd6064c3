/*
 * Runs a small HTTP server on the loopback address for tests. Each accepted socket's bytes are
 * gathered until a blank line ends the request head; that head is then stored and counted, and the
 * status and body set by Respond are written back before the socket is closed. Respond can change
 * the reply between requests, and Url gives the base address for client code.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace quorvane::testing {

// A one-request-at-a-time HTTP server on 127.0.0.1 that answers every request
// with the same status and body, and keeps the last request's head.
class UpdateServer {
 public:
  // With no port given, listen picks a free one, which Url later reads back. Each socket's lambdas
  // use the socket as context, so they are disconnected when deleteLater destroys it after the
  // peer disconnects.
  UpdateServer() {
    EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Answer(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }

  void Respond(int status, const QByteArray& body) {
    status_ = status;
    body_ = body;
  }
  QString Url() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
  const QByteArray& LastRequest() const { return request_; }
  int RequestCount() const { return requestCount_; }

 private:
  // A request head may arrive over several reads, so bytes pile up in pending_ until the blank
  // line appears. Any body after the head is not waited for. The reason phrase is OK for 200 and
  // Error for every other status.
  void Answer(QTcpSocket* socket) {
    QByteArray& received = pending_[socket];
    received += socket->readAll();
    if (!received.contains("\r\n\r\n")) return;
    request_ = received;
    ++requestCount_;
    pending_.remove(socket);
    socket->write(QByteArray("HTTP/1.1 ") + QByteArray::number(status_) + (status_ == 200 ? " OK" : " Error") +
                  "\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: " +
                  QByteArray::number(body_.size()) + "\r\n\r\n" + body_);
    socket->disconnectFromHost();
  }

  QTcpServer server_;
  int status_ = 200;
  QByteArray body_;
  QByteArray request_;
  int requestCount_ = 0;
  // Partial request heads by socket; an entry is removed once its request is answered.
  QHash<QTcpSocket*, QByteArray> pending_;
};

// An update file that names `build` as the newest.
inline QByteArray UpdateFile(const QByteArray& build) { return "[Quorvane 3.0]\r\nBuild=" + build + "\r\n"; }

}  // namespace quorvane::testing
