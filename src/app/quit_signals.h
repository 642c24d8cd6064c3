#pragma once

#include <QObject>

class QSocketNotifier;

namespace quorvane {

// SIGTERM and SIGINT (logout, shutdown, Ctrl+C) as a Qt signal on the
// user-interface thread. The handlers, installed from construction on, only
// write a byte into a pipe; a signal that comes before Listen waits there.
// One instance at a time; the destructor puts the default handlers back.
class TQuitSignals : public QObject {
  Q_OBJECT

 public:
  explicit TQuitSignals(QObject* parent = nullptr);
  ~TQuitSignals() override;

  // From now on each signal received emits QuitRequested.
  void Listen();

 signals:
  void QuitRequested();

 private:
  void Drain();

  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace quorvane
