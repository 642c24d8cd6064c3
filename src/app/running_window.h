#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;
class QLocalSocket;

namespace quorvane {

// What one local client may cost the window: a second start sends one short
// line at once; anything else is dropped before it grows or piles up.
struct TLocalClientLimits {
  qint64 LineBytes = 4096;
  int IdleMs = 5000;  // from the connection to its line
  int Connections = 16;
};

// One window per data folder: the running window listens on a local socket
// in the data folder (the user's alone), and a second start on that folder
// asks it to come to the front instead of opening a window of its own.
class TRunningWindowListener : public QObject {
 public:
  // Listens for as long as this lives; `bringToFront` runs for each request.
  TRunningWindowListener(const QString& dataFolder, std::function<void()> bringToFront,
                         const TLocalClientLimits& limits = {}, QObject* parent = nullptr);
  ~TRunningWindowListener() override;

 private:
  void Answer();
  void Read(QLocalSocket* socket);
  void Drop(QLocalSocket* socket, const QString& reason);
  void Refuse(QLocalSocket* socket);
  void Closed();

  QLocalServer* server_;
  std::function<void()> bringToFront_;
  TLocalClientLimits limits_;
  int open_ = 0;
  int refused_ = 0;
};

// Asks the window running on `dataFolder` to come to the front; true when it
// answered that it did.
bool BringRunningWindowToFront(const QString& dataFolder);

}  // namespace quorvane
