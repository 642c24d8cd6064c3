#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;

namespace quorvane {

// One window per data folder: the running window listens on a local socket
// in the data folder, and a second start on that folder asks it to come to
// the front instead of opening a window of its own.
class TRunningWindowListener : public QObject {
 public:
  // Listens for as long as this lives; `bringToFront` runs for each request.
  TRunningWindowListener(const QString& dataFolder, std::function<void()> bringToFront, QObject* parent = nullptr);
  ~TRunningWindowListener() override;

 private:
  void Answer();

  QLocalServer* server_;
  std::function<void()> bringToFront_;
};

// Asks the window running on `dataFolder` to come to the front; true when it
// answered that it did.
bool BringRunningWindowToFront(const QString& dataFolder);

}  // namespace quorvane
