#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include "escl_behaviour.h"
#include "escl_pages.h"

class QTcpSocket;

namespace quorvane::testing {

// An eSCL scanner on 127.0.0.1: capabilities, status, scan jobs and their
// pages, over plain HTTP/1.1. Requests are bounded in size.
class TEsclServer : public QObject {
 public:
  explicit TEsclServer(const TEsclBehaviour& behaviour);
  ~TEsclServer() override;

  // Listens on a free port of 127.0.0.1; 0 when that failed.
  quint16 Listen();

 private:
  struct TRequest {
    QByteArray Method;
    QByteArray Path;
    QByteArray Body;
  };
  struct TJob {
    TEsclScanRequest Settings;
    int Served = 0;
    int Remaining = 0;
  };

  void Accept();
  void ReadFrom(QTcpSocket* socket);
  void Answer(QTcpSocket* socket, const TRequest& request);
  void ServeNextDocument(QTcpSocket* socket, const QByteArray& jobId);
  void SendPage(QTcpSocket* socket, const QByteArray& jobId);
  QByteArray Capabilities() const;
  QByteArray Status();
  const QByteArray& Page(const TEsclScanRequest& settings, int index);

  TEsclBehaviour behaviour_;
  QTcpServer server_;
  QHash<QTcpSocket*, QByteArray> buffers_;  // what each connection sent that is not answered yet
  QHash<QByteArray, TJob> jobs_;
  QHash<QString, QByteArray> pages_;  // encoded once, served as often as asked
  int nextJob_ = 1;
  bool jammed_ = false;
  bool feederEmpty_ = false;  // the current job took the last sheet
};

}  // namespace quorvane::testing
